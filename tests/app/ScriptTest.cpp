// Reading scripts: the forms of every command, rest-of-line arguments, escapes, and the
// line-numbered refusal of anything malformed before a single command runs.
#include <gtest/gtest.h>

#include <string>

#include "app/Script.h"

namespace qm::test {
namespace {

using Kind = Script::Kind;

// A failed parse is recorded as a non-fatal failure and the script is returned all the same, so a
// caller that indexes Commands() depends on the parse having worked.
Script Parsed(const std::string& text) {
  Script script;
  const auto result = Script::Parse(text, script);
  EXPECT_TRUE(result.ok) << "line " << result.line << ": " << result.error;
  return script;
}

TEST(ScriptParse, ArgumentsAndTheRestOfTheLine) {
  const Script script = Parsed(
      "# a comment\n"
      "\n"
      "   # an indented comment\n"
      "expect text Label_Msg  Gold is [ffd700]100[-] \r\n"
      "click Bn With Blanks  \n"
      "until active Panel_Result 2.5\n"
      "until scene Main\n"
      "expect pos Box -1.5 +20\n"
      "set pref Name string  Kim\\nLee\\\\\n"
      "set pref Rate float 0.25\n"
      "clock -3600\n"
      "\texpect count Item 3\n");
  const auto& c = script.Commands();
  // Twelve lines go in, of which two comments and a blank one give no command. The check is an
  // ASSERT because the indexing below needs all nine.
  ASSERT_EQ(c.size(), 9u);
  EXPECT_EQ(c[0].kind, Kind::ExpectText);
  EXPECT_EQ(c[0].line, 4);
  EXPECT_EQ(c[0].name, "Label_Msg");
  // The two blanks before "Gold" only separate the arguments, and the carriage return belongs to
  // the line ending; neither reaches the text.
  EXPECT_EQ(c[0].text, "Gold is [ffd700]100[-] ");  // blanks inside and at the end kept
  // A name may hold blanks, but unlike a text it loses those at its end.
  EXPECT_EQ(c[1].name, "Bn With Blanks");
  EXPECT_EQ(c[2].seconds, 2.5);
  // No number follows "Main", so the default time-out applies.
  EXPECT_EQ(c[3].seconds, Script::kDefaultTimeout);
  EXPECT_EQ(c[4].x, -1.5f);
  EXPECT_EQ(c[4].y, 20.f);
  // After C++ unescaping the script holds Kim\nLee\\, which the parser turns into a line break and
  // a single backslash.
  EXPECT_EQ(std::get<std::string>(c[5].value), "Kim\nLee\\");
  EXPECT_EQ(std::get<float>(c[6].value), 0.25f);
  // A negative number is valid for `clock`, while the malformed cases further down refuse it for
  // `wait`.
  EXPECT_EQ(c[7].seconds, -3600);
  EXPECT_EQ(c[8].count, 3);
  EXPECT_EQ(c[8].line, 12);
  EXPECT_EQ(c[8].source, "expect count Item 3");  // as written, less its indent
}

TEST(ScriptParse, LeadingCommandsEndAtTheFirstThatRunsFrames) {
  // The result is an index into Commands(): the first three commands run no frames, so the answer
  // is 3. `wait 0` counts as running frames despite its zero length, and the `set pref` after it
  // changes nothing.
  EXPECT_EQ(Parsed("set pref A int 1\nclock +5\nexpect nopref B\nwait 0\nset pref C int 1\n")
                .FirstFrameCommand(),
            3u);
  EXPECT_EQ(Parsed("until shown Label_X\n").FirstFrameCommand(), 0u);
  // With no frame-running command the result equals the number of commands, so it can serve as an
  // end index but not always as a valid element.
  EXPECT_EQ(Parsed("set pref A int 1\n").FirstFrameCommand(), 1u);
}

TEST(ScriptParse, KeyNamesTheBackKeyOrAKeyOfTheKeyboard) {
  Script script;
  ASSERT_TRUE(Script::Parse("key back\nkey escape\nkey p\nkey 1\nkey 4\nkey left\nkey right\n"
                            "key tab\nkey enter\nkey space\nkey up\nkey down\nkey shift+tab\n",
                            script)
                  .ok);
  using eng::Key;
  // The entries stand in the order of the `key` lines above and are compared by position, so a new
  // key must be added at the same place in both. Back and Escape are separate keys, and shift+tab
  // is a key of its own, not Tab with a modifier.
  const Key expected[] = {Key::Back,  Key::Escape, Key::P,     Key::Alpha1, Key::Alpha4,
                          Key::Left,  Key::Right,  Key::Tab,   Key::Return, Key::Space,
                          Key::Up,    Key::Down,   Key::BackTab};
  ASSERT_EQ(script.Commands().size(), std::size(expected));
  for (size_t i = 0; i < std::size(expected); ++i) {
    EXPECT_EQ(script.Commands()[i].kind, Script::Kind::Key);
    EXPECT_EQ(script.Commands()[i].key, expected[i]) << script.Commands()[i].source;
  }
}

// Each reason is only a part of the expected message. The numeric rows include values just out of
// range: 2147483648 is one more than a 32-bit int can hold, and 1e39 exceeds the largest float,
// about 3.4e38.
TEST(ScriptParse, MalformedLinesAreRefusedWithTheirNumber) {
  struct Case {
    const char* line;
    const char* reason;
  } cases[] = {
      {"jump Bn_Next", "unknown command 'jump'"},
      {"expect", "unknown command 'expect'"},
      {"expect colour Label_X red", "unknown command 'expect colour'"},
      {"wait", "'wait' needs a number of seconds"},
      {"wait -1", "'wait' needs a number of seconds"},
      {"wait soon", "'wait' needs a number of seconds"},
      {"frames 1.5", "'frames' needs a whole number"},
      {"frames", "'frames' needs a whole number"},
      {"until scene", "'until scene' needs a NAME"},
      {"until active Panel_X soon", "needs a time-out"},
      {"until text", "'until text' needs a NAME"},
      {"click", "'click' needs a NAME"},
      {"key front", "unknown key 'front'"},
      {"key", "'key' needs a key"},
      {"key back now", "'key back' takes no argument"},
      {"key left twice", "'key left' takes no argument"},
      {"key escape twice", "'key escape' takes no argument"},
      {"set pref K int 1.5", "needs a whole number"},
      {"set pref K int 2147483648", "needs a whole number"},
      {"set pref K float abc", "needs a number"},
      {"set pref K float 1e39", "needs a number"},
      {"set pref K bool 1", "a type (int, float or string)"},
      {"set pref K", "a type (int, float or string)"},
      {"clock later", "'clock' needs a number of seconds"},
      {"expect pos Box 1", "needs a NAME and two numbers"},
      {"expect pos Box 1 2 3", "needs a NAME and two numbers"},
      {"expect count Item -1", "needs a whole number"},
      {"expect text Label_X bad\\q", "backslash"},
      {"expect text Label_X trailing\\", "backslash"},
      {"expect log", "'expect log' needs a TEXT"},
      {"screenshot", "'screenshot' needs a NAME"},
  };
  for (const auto& c : cases) {
    Script script;
    const auto result =
        Script::Parse(std::string("# first\nset pref A int 1\n\n") + c.line, script);
    EXPECT_FALSE(result.ok) << c.line;
    EXPECT_EQ(result.line, 4) << c.line;
    EXPECT_NE(result.error.find(c.reason), std::string::npos) << c.line << " -> " << result.error;
    EXPECT_TRUE(script.Commands().empty()) << c.line;
  }
}

TEST(ScriptParse, EscapeIsTheReverseOfTheTextEscapes) {
  // The text holds a real line break, then a backslash followed by n, then one followed by c.
  // Escaping has to double the backslashes, or the second part would come back as a line break,
  // and has to encode the real break, or it would end the script line early.
  const std::string text = "a\nb\\n\\c";
  const Script script = Parsed("expect log " + Script::Escape(text));
  EXPECT_EQ(script.Commands()[0].text, text);
}

}  // namespace
}  // namespace qm::test
