/*
 * Checks the game's sound clips and spoken word recordings by reading the headers of WAV and Ogg
 * files, without decoding audio. A resource path is resolved to a file, the file is read into
 * channels, rate and seconds or into a problem text, and that result is held against length
 * limits. The voice check also compares the generator's manifest with the word list in both
 * directions. Problems are gathered as lines of text, so one bad clip does not hide the next. The
 * measured values count only while the problem text is empty.
 */
#include "tests/game/content/SoundAssetRules.h"

#include <cstdint>
#include <fstream>
#include <iterator>
#include <sstream>

namespace qm::content_test {
namespace {

using Bytes = std::string;

// Works from the last byte down, so the bytes 44 AC 00 00 give 0xAC44, which is 44100. It does no
// bounds check: callers must first make sure that at + size lies within the data.
std::uint64_t LittleEndian(const Bytes& data, std::size_t at, int size) {
  std::uint64_t value = 0;
  for (int i = size - 1; i >= 0; --i) {
    // Without the cast a byte of 0x80 or more could be sign-extended and set all the higher bits.
    value = (value << 8) | static_cast<unsigned char>(data[at + static_cast<std::size_t>(i)]);
  }
  return value;
}

AudioFileInfo Fail(std::string problem) {
  AudioFileInfo info;
  info._problem = std::move(problem);
  return info;
}

// RIFF WAVE with a PCM "fmt " chunk and a complete "data" chunk.
AudioFileInfo ReadWav(const Bytes& data) {
  if (data.size() < 12 || data.compare(0, 4, "RIFF") != 0 || data.compare(8, 4, "WAVE") != 0) {
    return Fail("not a RIFF WAVE file");
  }
  AudioFileInfo info;
  std::uint64_t byteRate = 0;
  bool haveFormat = false;
  // Walks the chunks after the 12-byte file header. Fewer than 8 bytes left cannot hold another
  // chunk header, so the walk ends there.
  for (std::size_t at = 12; at + 8 <= data.size();) {
    const std::string id = data.substr(at, 4);
    const std::uint64_t size = LittleEndian(data, at + 4, 4);
    const std::size_t body = at + 8;
    if (body + size > data.size()) return Fail("chunk \"" + id + "\" is cut short");
    // A "fmt " chunk under 16 bytes is passed over like an unknown one, and the data chunk then
    // reports that no usable format came before it.
    if (id == "fmt " && size >= 16) {
      const auto format = LittleEndian(data, body, 2);
      // 1 is plain PCM and 0xFFFE the extensible format, whose sub-format is not looked at.
      if (format != 1 && format != 0xFFFE) return Fail("WAV data is not PCM");
      info._channels = static_cast<int>(LittleEndian(data, body + 2, 2));
      info._rate = static_cast<int>(LittleEndian(data, body + 4, 4));
      byteRate = LittleEndian(data, body + 8, 4);
      haveFormat = true;
    } else if (id == "data") {
      if (!haveFormat || byteRate == 0) return Fail("no usable \"fmt \" chunk before the data");
      // For 16-bit mono at 44100 Hz the byte rate is 88200, so 132300 data bytes last 1.5 s.
      info._seconds = static_cast<double>(size) / static_cast<double>(byteRate);
      return info;
    }
    // RIFF pads chunks to an even length without counting the pad byte: after a body of 5 bytes
    // the next chunk starts 6 bytes on.
    at = body + size + (size & 1);
  }
  return Fail("no \"data\" chunk");
}

// Ogg pages from the first (a Vorbis identification header) to the last, which must end
// the stream; the length is the last page's granule position over the sample rate.
AudioFileInfo ReadOgg(const Bytes& data) {
  AudioFileInfo info;
  std::int64_t granule = -1;
  bool ended = false;
  for (std::size_t at = 0; at < data.size();) {
    // A page has 27 fixed bytes, the last of which gives the number of entries in the segment
    // table that follows.
    if (at + 27 > data.size() || data.compare(at, 4, "OggS") != 0) {
      return Fail("Ogg page at byte " + std::to_string(at) + " is broken or cut short");
    }
    const std::size_t segments = static_cast<unsigned char>(data[at + 26]);
    if (at + 27 + segments > data.size()) return Fail("the last Ogg page is cut short");
    std::size_t body = 0;
    // The table entries add up to the size of the page body, which is how the next page is found.
    for (std::size_t i = 0; i < segments; ++i) {
      body += static_cast<unsigned char>(data[at + 27 + i]);
    }
    const std::size_t packet = at + 27 + segments;
    if (packet + body > data.size()) return Fail("the last Ogg page is cut short");
    // Only the first page carries the identification header. Its 16 bytes cover the marker, the
    // channel count at 11 and the rate at 12 to 15.
    if (at == 0) {
      if (body < 16 || data.compare(packet, 7, "\x01vorbis") != 0) {
        return Fail("the Ogg stream is not Vorbis");
      }
      info._channels = static_cast<unsigned char>(data[packet + 11]);
      info._rate = static_cast<int>(LittleEndian(data, packet + 12, 4));
    }
    // Position and end flag are overwritten on each page, so after the loop they describe the last
    // one.
    granule = static_cast<std::int64_t>(LittleEndian(data, at + 6, 8));
    ended = (static_cast<unsigned char>(data[at + 5]) & 0x04) != 0;
    at = packet + body;
  }
  if (!ended) return Fail("the Ogg stream has no end page (cut short)");
  // Guards the division below. A granule of -1 marks a page on which no packet ends, so it gives
  // no length.
  if (info._rate <= 0 || granule < 0) return Fail("the Ogg stream gives no length");
  // The granule position counts samples per channel: 66150 at 44100 Hz is 1.5 s.
  info._seconds = static_cast<double>(granule) / info._rate;
  return info;
}

std::string ReadBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string Fixed(double seconds) {
  std::ostringstream out;
  out.precision(2);
  out << std::fixed << seconds;
  return out.str();
}

}  // namespace

AudioFileInfo ReadAudioFileInfo(const std::filesystem::path& file) {
  const Bytes data = ReadBytes(file);
  if (data.empty()) return Fail("empty or unreadable");
  // Any extension other than exactly ".ogg" is read as WAV.
  const auto info = file.extension() == ".ogg" ? ReadOgg(data) : ReadWav(data);
  if (info._problem.empty() && (info._channels < 1 || info._rate < 8000)) {
    return Fail("implausible format: " + std::to_string(info._channels) + " channels at " +
                std::to_string(info._rate) + " Hz");
  }
  return info;
}

std::optional<std::filesystem::path> FindClip(const std::filesystem::path& assets,
                                              const std::string& resourcePath) {
  // The order matters: when a clip exists in both formats, the Ogg file is the one checked.
  for (const char* extension : {".ogg", ".wav"}) {
    auto file = assets / (resourcePath + extension);
    if (std::filesystem::is_regular_file(file)) return file;
  }
  return std::nullopt;
}

namespace {

// The clip at a resource path, read; a missing or unreadable clip adds its problem and
// gives nothing.
std::optional<AudioFileInfo> ReadClip(const std::filesystem::path& assets,
                                      const std::string& path,
                                      std::vector<std::string>& problems) {
  const auto file = FindClip(assets, path);
  if (!file) {
    problems.push_back(path + ": missing");
    return std::nullopt;
  }
  AudioFileInfo info = ReadAudioFileInfo(*file);
  if (!info._problem.empty()) {
    problems.push_back(path + ": " + info._problem);
    return std::nullopt;
  }
  return info;
}

}  // namespace

bool IsMusic(int soundNumber) {
  return soundNumber == 1 || soundNumber == 10;
}

std::vector<std::string> ClipProblems(const std::filesystem::path& assets) {
  std::vector<std::string> problems;
  for (int number = 1; number <= kSoundClips; ++number) {
    const std::string path = "Sound/Sound_" + std::to_string(number);
    const auto info = ReadClip(assets, path, problems);
    // ReadClip has already added the problem, so there is nothing more to say about this clip.
    if (!info) continue;
    // Music may last exactly the minimum or maximum, while an effect must stay below its maximum
    // and above zero. The messages spell the limits out, so a change to the constants needs a
    // change there too.
    if (IsMusic(number) &&
        (info->_seconds < kMusicMinSeconds || info->_seconds > kMusicMaxSeconds)) {
      problems.push_back(path + ": music lasts " + Fixed(info->_seconds) + " s, not 10 to 30 s");
    } else if (!IsMusic(number) && (info->_seconds <= 0 || info->_seconds >= kEffectMaxSeconds)) {
      problems.push_back(path + ": an effect lasts " + Fixed(info->_seconds) +
                         " s, not under 1.5 s");
    }
  }
  return problems;
}

VoiceManifest ReadVoiceManifest(const std::filesystem::path& assets) {
  VoiceManifest manifest;
  std::ifstream in(assets / "WordAudio" / "Voices.txt");
  // _present stays false here, which lets VoiceProblems tell a generator that never ran from one
  // that ran and made no voices.
  if (!in) return manifest;
  manifest._present = true;
  std::string line;
  while (std::getline(in, line)) {
    const auto tab = line.find('\t');
    // Comments, blank lines and lines without a tab are skipped silently.
    if (line.empty() || line.front() == '#' || tab == std::string::npos) continue;
    const std::string key = line.substr(0, tab);
    const std::string value = line.substr(tab + 1);
    if (key == "generated") {
      manifest._generated = value == "yes";
    } else if (key == "reason") {
      manifest._reason = value;
    } else if (!key.empty() && key.size() < 10 &&
               key.find_first_not_of("0123456789") == std::string::npos) {
      manifest._spoken[std::stoi(key)] = value;
    }
  }
  return manifest;
}

std::vector<std::string> VoiceProblems(const std::filesystem::path& assets,
                                       const std::map<int, std::string>& koreanById,
                                       int lettersEnd) {
  const auto manifest = ReadVoiceManifest(assets);
  if (!manifest._present) {
    return {
        "WordAudio/Voices.txt: missing: the build has not run the voice generator "
        "(target qm_word_voices)"};
  }
  // A manifest that says no voices were generated passes without looking at any clip.
  if (!manifest._generated) return {};
  std::vector<std::string> problems;
  for (const auto& [id, korean] : koreanById) {
    const std::string path = "WordAudio/WordAudio_" + std::to_string(id);
    const auto spoken = manifest._spoken.find(id);
    // Ids below lettersEnd must be spoken as some non-empty text other than the letter itself, and
    // ids from lettersEnd on exactly as written. With lettersEnd 40, id 39 fails if its spoken
    // text equals its Korean text, and id 40 fails if it differs.
    if (spoken == manifest._spoken.end()) {
      problems.push_back(path + ": not in the voice manifest");
    } else if (id < lettersEnd ? spoken->second == korean || spoken->second.empty()
                               : spoken->second != korean) {
      problems.push_back(path + ": spoken as \"" + spoken->second + "\" for \"" + korean + "\"");
    }
    // The clip is read even when its manifest entry is wrong, so both problems show in one run.
    const auto info = ReadClip(assets, path, problems);
    if (info && (info->_seconds <= 0.1 || info->_seconds > kVoiceMaxSeconds)) {
      problems.push_back(path + ": lasts " + Fixed(info->_seconds) + " s");
    }
  }
  // The reverse direction: catches manifest entries for ids the word list does not have.
  for (const auto& [id, text] : manifest._spoken) {
    if (!koreanById.contains(id)) {
      problems.push_back("WordAudio/WordAudio_" + std::to_string(id) + ": not a word id");
    }
  }
  return problems;
}

}  // namespace qm::content_test
