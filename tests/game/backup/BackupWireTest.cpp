// What the backup scene sends and how it reads the answers, against a stand-in server that
// records every request and answers what a test gives it: the exact requests, documents that
// are no documents, the 5-second document download and the 30-second upload and id check.
#include <string>

#include "support/LocalHttpServer.h"
#include "tests/game/backup/BackupFixture.h"

namespace qm::test {
namespace {

using Reply = LocalHttpServer::Reply;
using Web = GameDataWebMgr;

constexpr const char* kKey = "Zq7w";
// MD5 of "Abc_1" + kKey.
constexpr const char* kHash = "63d7c6253edfd9edbffe984ee98147a1";
const std::string kUpload =
    std::string("/usergamedata/dataupload.php?saveid=Abc_1&savepw=pw_2&filename=Abc_1.txt&hash=") +
    kHash;
const std::string kIdCheck =
    std::string("/usergamedata/dataidcheck.php?saveid=Abc_1&savepw=pw_2&hash=") + kHash;
const std::string kDocument = "/usergamedata/data/Abc_1.txt";
const std::string kReport = std::string("/usergamedata/downloadcheck.php?saveid=Abc_1&hash=") + kHash;

class BackupWireTest : public BackupTest {
 protected:
  BackupWireTest() {
    StartGame("game", server.Url("/"), kKey);
    Open();
  }
  LocalHttpServer server;
};

TEST_F(BackupWireTest, TheRequestsAreTheWireFormatsAndNoSecretIsLogged) {
  server.Serve(kUpload, Reply::File("Uploaded!"));
  const std::string document = Document().SaveData();
  EXPECT_EQ(Save("Abc_1", "pw_2"), Web::kSaveCompletedMessage);
  Run(2.1);
  server.Serve(kIdCheck, Reply::File("download_ok"));
  server.Serve(kDocument, Reply::File(document));
  server.Serve(kReport, Reply::File("OK"));
  ASSERT_EQ(Load("Abc_1", "pw_2"), "There is data stored on this date.\n2024-05-10");
  Click("Bn_OkReadData");
  ASSERT_TRUE(RunUntil([&] { return server.CountFor(kReport) == 1; }, 5));
  Run(0.5);

  const auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 4u);
  EXPECT_EQ(requests[0].method, "POST");
  EXPECT_EQ(requests[0].path, kUpload);
  const std::string& form = requests[0].body;
  const std::string boundary =
      requests[0].headers.at("content-type").substr(std::string("multipart/form-data; boundary=").size());
  EXPECT_EQ(requests[0].headers.at("content-type").rfind("multipart/form-data; boundary=", 0), 0u);
  // One file part, field "file", named after the id, of type text/txt, holding the document.
  EXPECT_EQ(form,
            "--" + boundary + "\r\n" +
                "Content-Disposition: form-data; name=\"file\"; filename=\"Abc_1.txt\"\r\n" +
                "Content-Type: text/txt\r\n\r\n" + document + "\r\n--" + boundary + "--\r\n");
  EXPECT_EQ(requests[1].method, "GET");
  EXPECT_EQ(requests[1].path, kIdCheck);
  EXPECT_EQ(requests[2].path, kDocument);
  EXPECT_EQ(requests[3].path, kReport);
  EXPECT_TRUE(eng::Log::Contains("Upload Success"));
  EXPECT_TRUE(eng::Log::Contains("download start ok"));
  EXPECT_TRUE(eng::Log::Contains("download successed"));
  EXPECT_TRUE(eng::Log::Contains("download check ok"));
  for (const char* secret : {kKey, "pw_2", kHash}) {
    EXPECT_FALSE(eng::Log::Contains(secret)) << secret << " was logged";
  }
}

// The answers are compared whole: anything but the exact texts is a failure, and a status
// outside 2xx is one whatever its text.
TEST_F(BackupWireTest, AnswersOtherThanTheExactTextsAreFailures) {
  const struct {
    const char* name;
    Reply reply;
  } cases[] = {
      {"a line break after the text", Reply::File("Uploaded!\n")},
      {"another case", Reply::File("uploaded!")},
      {"the text with an error status", Reply::Status(503, "Uploaded!")},
      {"locked", Reply::Status(429, "Locked")},
      {"an empty answer", Reply::File("")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    server.Serve(kUpload, c.reply);
    server.Serve(kIdCheck, c.reply);
    EXPECT_EQ(Save("Abc_1", "pw_2"), Web::kSaveErrorMessage);
    Click("Bn_HidePanelDataSave");
    EXPECT_EQ(Load("Abc_1", "pw_2"), Web::kLoadErrorMessage);
    Click("Bn_HidePanelDataLoad");
    Run(2.1);
  }
  EXPECT_EQ(server.CountFor(kDocument), 0);
}

// Part of the wire format: an empty text, or one with "!" at index 1 (an HTML page), is no
// document, whatever the status.
TEST_F(BackupWireTest, AnErrorPageOrAnEmptyTextIsNoDocument) {
  server.Serve(kIdCheck, Reply::File("download_ok"));
  const struct {
    const char* name;
    Reply reply;
    const char* logged;
  } cases[] = {
      {"an error page", Reply::File("<!DOCTYPE html><html><body>gone</body></html>"),
       "no file. download failed"},
      {"an empty text", Reply::File(""), "no file. download failed"},
      {"not found", Reply::Status(404, "<!DOCTYPE html>"), "download failed"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    eng::Log::SetCapture(true);
    server.Serve(kDocument, c.reply);
    EXPECT_EQ(Load("Abc_1", "pw_2"), Web::kLoadErrorMessage);
    EXPECT_TRUE(eng::Log::Contains(c.logged));
    EXPECT_FALSE(Active("Panel_ReadHeaderInfo"));
    Run(2.1);
  }
}

TEST_F(BackupWireTest, ADocumentDownloadOfMoreThanFiveSecondsFailsEvenIfItWouldComplete) {
  server.Serve(kIdCheck, Reply::File("download_ok"));
  server.Serve(kDocument, Reply::Slow(6, Document().SaveData()));
  StartLoad("Abc_1", "pw_2");
  // The download starts in the frame in which the id check's answer is read.
  ASSERT_TRUE(RunUntil([&] { return eng::Log::Contains("download start ok"); }, 2));
  const double start = eng::Time::GameTime() - kFrame;
  ASSERT_TRUE(RunUntilAnswered(8));
  const double took = eng::Time::GameTime() - start;
  EXPECT_GT(took, 5.0);
  EXPECT_LE(took, 5.0 + 4 * kFrame);
  EXPECT_EQ(Text("Label_LoadLog"), Web::kLoadErrorMessage);
  EXPECT_TRUE(eng::Log::Contains("download failed"));
  EXPECT_EQ(Game().GetHttp().PendingCount(), 0);
  Run(1.5);
  EXPECT_FALSE(Active("Panel_ReadHeaderInfo"));
}

// A server that never answers, or trickles its answer's head one byte at a time, is given up
// on when the request's own time-out ends, however many bytes still come.
TEST_F(BackupWireTest, AnUploadOrIdCheckWithoutAnAnswerIsGivenUpAfterItsTimeOut) {
  EXPECT_EQ(Client().uploadTimeOut, 30.0f);
  EXPECT_EQ(Client().idCheckTimeOut, 30.0f);
  EXPECT_EQ(Client().timeOut, 5.0f);
  // Shortened here, so the test does not wait twice 30 s.
  Client().uploadTimeOut = 1;
  Client().idCheckTimeOut = 1;
  const struct {
    const char* name;
    Reply upload, idCheck;
  } cases[] = {
      {"no answer", Reply::Hang(), Reply::Hang()},
      {"a trickled head", Reply::Trickle(0.5, "Uploaded!"), Reply::Trickle(0.5, "download_ok")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    server.Serve(kUpload, c.upload);
    server.Serve(kIdCheck, c.idCheck);
    StartSave("Abc_1", "pw_2");
    const double start = eng::Time::GameTime();
    ASSERT_TRUE(RunUntilAnswered(3));
    EXPECT_NEAR(eng::Time::GameTime() - start, 1.0, 3 * kFrame);
    EXPECT_EQ(Text("Label_SaveLog"), Web::kSaveErrorMessage);
    Click("Bn_HidePanelDataSave");
    EXPECT_EQ(Load("Abc_1", "pw_2"), Web::kLoadErrorMessage);
    EXPECT_TRUE(eng::Log::Contains("There was an error no answer within 1 s"));
    EXPECT_EQ(Game().GetHttp().PendingCount(), 0);
    Click("Bn_HidePanelDataLoad");
    Run(2.1);  // the form lines empty
  }
}

TEST_F(BackupWireTest, ABaseUrlWithoutItsFinalSlashGetsOne) {
  Client().SetBaseUrl("https://backup.example.org/quillmoor");
  EXPECT_EQ(Client().uploadDataURL, "https://backup.example.org/quillmoor/usergamedata/dataupload.php");
  EXPECT_EQ(Client().downloadDataURL, "https://backup.example.org/quillmoor/usergamedata/data/");
  EXPECT_EQ(Client().dataidcheckURL, "https://backup.example.org/quillmoor/usergamedata/dataidcheck.php");
  EXPECT_EQ(Client().downloadcheckURL,
            "https://backup.example.org/quillmoor/usergamedata/downloadcheck.php");
}

}  // namespace
}  // namespace qm::test
