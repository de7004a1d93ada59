// The store and Wine on one prefix: Wine's files read and written back
// unchanged, values of every type going both ways, and a running Wine
// keeping the store from writing. Skipped where Wine is not installed.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "hive_test_support.h"
#include "platform/codepage.h"
#include "platform/hive/hivefile.h"
#include "platform/hive/hivetext.h"
#include "platform/winepath.h"

namespace hv::test {
namespace {

// Tries each colon-separated PATH entry in turn and returns the first entry/name that is
// executable, or an empty string if none is. Without PATH it searches /usr/bin:/bin. Testing start
// <= size also covers the last entry after the final colon.
std::string FindProgram(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/bin:/bin";
  std::size_t start = 0;
  while (start <= dirs.size()) {
    std::size_t end = dirs.find(':', start);
    if (end == std::string::npos) end = dirs.size();
    const std::string candidate = dirs.substr(start, end - start) + "/" + name;
    if (::access(candidate.c_str(), X_OK) == 0) return candidate;
    start = end + 1;
  }
  return {};
}

// status stays -1 when the program timed out or ended by a signal, and out stays empty on a
// timeout.
struct TRun {
  int status = -1;
  std::string out;
};

// Runs a program with its output in a file (Wine's helpers keep pipes open
// long after the command ends); gives up after `seconds`.
TRun RunCommand(const std::vector<std::string>& args, int seconds = 240) {
  // Output goes to a file in its own temporary folder and is read only after the program has
  // ended.
  TTempDir capture;
  const std::string outFile = capture.File("out");
  TRun result;
  const pid_t pid = ::fork();
  // The child calls setpgid to lead a new process group, so a timeout kill of -pid reaches the
  // program and every helper it started in that group. stdin and stderr go to /dev/null and stdout
  // to the capture file.
  if (pid == 0) {
    ::setpgid(0, 0);
    const int out = ::open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int null = ::open("/dev/null", O_RDWR);
    ::dup2(null, 0);
    ::dup2(out, 1);
    ::dup2(null, 2);
    // execvp needs char* pointers into args, which outlive the call. If exec fails, the child
    // exits with 127.
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execvp(argv[0], argv.data());
    ::_exit(127);
  }
  // Polls every 20 ms until the program ends or the deadline passes.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  int raw = 0;
  while (::waitpid(pid, &raw, WNOHANG) == 0) {
    // On timeout the whole group is killed and reaped, and a failure is recorded. The result keeps
    // status -1.
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(-pid, SIGKILL);
      ::waitpid(pid, &raw, 0);
      ADD_FAILURE() << args[0] << " did not finish in " << seconds << " s";
      return result;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  result.out = ReadWhole(outFile);
  return result;
}

// Converts the file's bytes to UTF-16 and drops a leading byte order mark, so the first line
// compares as plain text.
std::u16string FromUtf16File(const std::string& bytes) {
  std::u16string text = hive::BytesToUtf16(bytes);
  if (!text.empty() && text[0] == 0xFEFF) text.erase(0, 1);
  return text;
}

// Each byte becomes one UTF-16 unit, so only ASCII input keeps its meaning.
std::u16string Wide(const std::string& ascii) { return std::u16string(ascii.begin(), ascii.end()); }

// Lowercase two-digit hex joined by commas. For example, bytes 00 01 fe ff give "00,01,fe,ff". buf
// holds two digits and the terminating zero.
std::string HexList(const std::string& bytes) {
  std::string out;
  char buf[4];
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    std::snprintf(buf, sizeof buf, "%02x", static_cast<unsigned char>(bytes[i]));
    out += (i ? "," : "") + std::string(buf);
  }
  return out;
}

// A fresh prefix, made once for the tests of one run of this program.
class WinePrefixTest : public ::testing::Test {
 protected:
  // Runs once for the whole suite. If any of the three programs is missing it returns early,
  // leaving home_ null, and SetUp then skips when wine itself is absent.
  static void SetUpTestSuite() {
    wine_ = FindProgram("wine");
    if (wine_.empty() || FindProgram("wineserver").empty() || FindProgram("wineboot").empty()) return;
    ::unsetenv("DISPLAY");
    ::unsetenv("WAYLAND_DISPLAY");
    ::setenv("WINEDEBUG", "-all", 1);
    ::setenv("LC_ALL", "C.UTF-8", 1);  // arguments reach Wine as UTF-8
    // The environment set above belongs to this process, so every command RunCommand starts
    // inherits it, including WINEPREFIX below. The prefix lives inside the temporary home folder.
    home_ = std::make_unique<TTempDir>();
    prefix_ = (home_->path() / "prefix").string();
    ::setenv("WINEPREFIX", prefix_.c_str(), 1);
    // wineboot -i builds the prefix. Its status is kept so each test's SetUp can fail with a clear
    // message.
    bootStatus_ = RunCommand({"wineboot", "-i"}).status;
    // wineserver -w waits until the server has exited, so the prefix's .reg files are complete
    // before any test reads them.
    RunCommand({"wineserver", "-w"});
  }

  // Ends the server and waits for it before removing the folders it used.
  static void TearDownTestSuite() {
    if (!home_) return;
    RunCommand({"wineserver", "-k"});
    RunCommand({"wineserver", "-w"});
    // Debian's Wine leaves its server folder in /tmp, named by this file.
    const std::string server = ReadWhole(prefix_ + "/wineserver");
    // The name must contain no '/' and must not be "." or "..", so remove_all can only delete one
    // entry directly under /tmp.
    if (!server.empty() && server.find('/') == std::string::npos && server != "." && server != "..") {
      std::error_code ec;
      std::filesystem::remove_all("/tmp/" + server, ec);
    }
    home_.reset();
  }

  void SetUp() override {
    if (wine_.empty()) GTEST_SKIP() << "Wine is not installed (scripts/setup.sh installs it for the tests)";
    ASSERT_EQ(bootStatus_, 0) << "wineboot failed";
    ASSERT_TRUE(std::filesystem::exists(prefix_ + "/system.reg"));
  }

  // Waits for any server to exit before opening. It returns null on failure after recording it,
  // and callers check with ASSERT_TRUE.
  std::unique_ptr<THiveStore> OpenPrefix() {
    RunCommand({"wineserver", "-w"});  // Wine writes its files as it ends
    std::string error;
    auto store = OpenHiveStore(prefix_, &error);
    EXPECT_TRUE(store) << error;
    return store;
  }

  // The values of one key from `wine reg export`, one line each.
  static std::vector<std::u16string> ExportedValues(const std::string& key) {
    const std::string file = prefix_ + "/export.reg";
    std::error_code ec;
    // An old export file is removed first, so a failed export cannot leave stale lines to be read.
    std::filesystem::remove(file, ec);
    EXPECT_EQ(RunCommand({"wine", "reg", "export", key, "Z:" + file, "/y"}).status, 0) << key;
    const std::u16string text = FromUtf16File(ReadWhole(file));
    std::vector<std::u16string> lines;
    const std::u16string header = u"[" + Wide(key) + u"]";
    bool inKey = false;
    std::size_t pos = 0;
    while (pos < text.size()) {
      std::size_t end = text.find(u"\r\n", pos);
      if (end == std::u16string::npos) end = text.size();
      const std::u16string line = text.substr(pos, end - pos);
      // Skips the CRLF. For a last line with no CRLF, end is text.size(), so pos moves past the
      // end and the loop stops.
      pos = end + 2;
      if (!line.empty() && line[0] == u'[') inKey = line == header;
      else if (inKey && !line.empty()) lines.push_back(line);
    }
    return lines;
  }

  // Shared by every test in the suite and set once in SetUpTestSuite.
  static inline std::string wine_;
  static inline std::unique_ptr<TTempDir> home_;
  static inline std::string prefix_;
  static inline int bootStatus_ = -1;
};

// Parsing each of Wine's own fresh files and formatting the result must reproduce the file
// exactly, byte for byte.
TEST_F(WinePrefixTest, FreshPrefixFilesAreWrittenBackByteForByte) {
  for (const char* name : {"system.reg", "user.reg", "userdef.reg"}) {
    SCOPED_TRACE(name);
    const std::string text = ReadWhole(prefix_ + "/" + name);
    hive::THiveDocument doc;
    hive::TParseError err;
    ASSERT_TRUE(hive::ParseHive(text, &doc, &err)) << err.line << ": " << err.message;
    EXPECT_EQ(hive::FormatHive(doc), text);
  }
  auto store = OpenPrefix();
  ASSERT_TRUE(store);
  // Through the roots as a program would see them.
  RegHandle h = 0;
  ASSERT_EQ(store->OpenKey(kHKEY_CLASSES_ROOT, ".ai", kKEY_READ, &h), kERROR_SUCCESS);
  std::string data;
  ASSERT_EQ(store->QueryValue(h, "Content Type", nullptr, &data, nullptr), kERROR_SUCCESS);
  // 23 bytes: the 22 characters of the text plus a terminating zero that the store includes in the
  // data.
  EXPECT_EQ(data, std::string("application/postscript\0", 23));
  EXPECT_EQ(store->OpenKey(kHKEY_CURRENT_CONFIG, "Software\\Fonts", kKEY_READ, &h), kERROR_SUCCESS);
  RegKeyInfo info;
  ASSERT_EQ(store->QueryInfoKey(kHKEY_CLASSES_ROOT, &info), kERROR_SUCCESS);
  // HKEY_CLASSES_ROOT, reached through the store's root handle, lists more than 100 subkeys.
  EXPECT_GT(info.subKeys, 100u);
  // Wine's symbolic links lead where Wine leads them.
  EXPECT_EQ(store->OpenKey(kHKEY_LOCAL_MACHINE, "Software\\Wow6432Node\\Classes\\CLSID", kKEY_READ, &h),
            kERROR_SUCCESS);
}

// Each value type is written by the store and checked with both reg query and reg export. Then
// values written by wine reg add are read back through the store.
TEST_F(WinePrefixTest, ValuesOfEveryTypeGoBothWays) {
  const std::string key = "HKEY_CURRENT_USER\\Software\\HvInterop\\FromStore";
  // A null query entry means the reg query output is not checked for that value. The exported hex
  // lists hold the UTF-16 bytes of each string, as the literals show, including the terminator.
  const struct {
    const char* name;
    uint32_t type;
    std::string data;
    const char* query;     // as `wine reg query` shows it; null: not shown faithfully by Wine 8
    std::string exported;  // as `wine reg export` writes it (UTF-8 here)
  } values[] = {
      {"", kREG_SZ, std::string("default\0", 8), "(Default)    REG_SZ    default", "@=\"default\""},
      {"sz", kREG_SZ, std::string("plain text\0", 11), "sz    REG_SZ    plain text", "\"sz\"=\"plain text\""},
      {"accented", kREG_SZ, std::string("caf\xe9 \\x\0", 8), nullptr, "\"accented\"=\"caf\xc3\xa9 \\\\x\""},
      {"expand", kREG_EXPAND_SZ, std::string("%A%\\x\0", 6), "expand    REG_EXPAND_SZ    %A%\\x",
       "\"expand\"=hex(2):" + HexList(std::string("%\0A\0%\0\\\0x\0\0\0", 12))},
      {"multi", kREG_MULTI_SZ, std::string("one\0two\0\0", 9), "multi    REG_MULTI_SZ    one\\0two",
       "\"multi\"=hex(7):" + HexList(std::string("o\0n\0e\0\0\0t\0w\0o\0\0\0\0\0", 18))},
      {"dword", kREG_DWORD, Dword(0x1a), "dword    REG_DWORD    0x1a", "\"dword\"=dword:0000001a"},
      {"binary", kREG_BINARY, std::string("\x00\x01\xfe\xff", 4), "binary    REG_BINARY    0001FEFF",
       "\"binary\"=hex:00,01,fe,ff"},
      // Wine 8's reg query prints "(null)" for a qword; its export is exact.
      {"qword", kREG_QWORD, std::string("\x88\x77\x66\x55\x44\x33\x22\x11", 8), nullptr,
       "\"qword\"=hex(b):88,77,66,55,44,33,22,11"},
      {"none", kREG_NONE, std::string("\xab\x01", 2), "none    REG_NONE    AB01", "\"none\"=hex(0):ab,01"},
      {"bigendian", kREG_DWORD_BIG_ENDIAN, std::string("\0\0\0\x1a", 4), nullptr, "\"bigendian\"=hex(5):00,00,00,1a"},
  };

  // Written by the store, read by Wine.
  {
    // The store lives only inside this block and is gone before Wine reads the prefix.
    auto store = OpenPrefix();
    ASSERT_TRUE(store);
    RegHandle h = 0;
    ASSERT_EQ(store->CreateKey(kHKEY_CURRENT_USER, "Software\\HvInterop\\FromStore", kKEY_ALL_ACCESS, &h, nullptr),
              kERROR_SUCCESS)
        << store->LastError();
    for (const auto& v : values) ASSERT_EQ(store->SetValue(h, v.name, v.type, v.data), kERROR_SUCCESS) << v.name;
  }
  // Each reg query line is matched whole: four spaces of indent, then the value, then CRLF.
  const TRun query = RunCommand({"wine", "reg", "query", key});
  ASSERT_EQ(query.status, 0) << query.out;
  for (const auto& v : values) {
    if (!v.query) continue;
    EXPECT_NE(query.out.find("\r\n    " + std::string(v.query) + "\r\n"), std::string::npos)
        << v.query << "\n" << query.out;
  }
  const std::vector<std::u16string> exported = ExportedValues(key);
  // Exactly one exported line per table entry, so no value is missing and none is extra.
  EXPECT_EQ(exported.size(), std::size(values));
  for (const auto& v : values) {
    // The expected lines are written in UTF-8, so they go through the single-byte code page into
    // UTF-16 to match Wine's UTF-16 export.
    const std::u16string expected = AnsiToUtf16(Utf8ToAnsi(v.exported));
    EXPECT_NE(std::find(exported.begin(), exported.end(), expected), exported.end()) << v.exported;
  }

  // Written by Wine, read by the store.
  const std::string fromWine = "HKEY_CURRENT_USER\\Software\\HvInterop\\FromWine";
  // "/ve" sets the default value. The literal \0 in the multi-string argument separates its
  // strings, and the expected table shows the result one\0two\0\0.
  const std::vector<std::vector<std::string>> adds = {
      {"/ve", "/d", "dflt"},
      {"/v", "sz", "/d", "plain text"},
      {"/v", "accented", "/d", "caf\xc3\xa9"},
      {"/v", "expand", "/t", "REG_EXPAND_SZ", "/d", "%A%\\x"},
      {"/v", "multi", "/t", "REG_MULTI_SZ", "/d", "one\\0two"},
      {"/v", "dword", "/t", "REG_DWORD", "/d", "26"},
      {"/v", "binary", "/t", "REG_BINARY", "/d", "0001feff"},
      {"/v", "qword", "/t", "REG_QWORD", "/d", "0x1122334455667788"},
      {"/v", "none", "/t", "REG_NONE", "/d", "ab"},
  };
  for (const auto& add : adds) {
    std::vector<std::string> args = {"wine", "reg", "add", fromWine};
    args.insert(args.end(), add.begin(), add.end());
    // /f makes reg add overwrite without asking.
    args.push_back("/f");
    ASSERT_EQ(RunCommand(args).status, 0) << add[1];
  }
  // The key name with a non-ASCII letter reaches Wine as UTF-8 because of LC_ALL. The store opens
  // it below by its single-byte name.
  ASSERT_EQ(RunCommand({"wine", "reg", "add", "HKEY_LOCAL_MACHINE\\Software\\HvInterop\\Schl\xc3\xbcssel", "/v", "m", "/t",
                 "REG_DWORD", "/d", "5", "/f"})
                .status,
            0);
  auto store = OpenPrefix();
  ASSERT_TRUE(store);
  RegHandle h = 0;
  ASSERT_EQ(store->OpenKey(kHKEY_CURRENT_USER, "Software\\HvInterop\\FromWine", kKEY_READ, &h), kERROR_SUCCESS);
  const struct {
    const char* name;
    uint32_t type;
    std::string data;
  } expected[] = {
      {"", kREG_SZ, std::string("dflt\0", 5)},
      {"sz", kREG_SZ, std::string("plain text\0", 11)},
      {"accented", kREG_SZ, std::string("caf\xe9\0", 5)},
      {"expand", kREG_EXPAND_SZ, std::string("%A%\\x\0", 6)},
      {"multi", kREG_MULTI_SZ, std::string("one\0two\0\0", 9)},
      {"dword", kREG_DWORD, Dword(26)},
      {"binary", kREG_BINARY, std::string("\x00\x01\xfe\xff", 4)},
      {"qword", kREG_QWORD, std::string("\x88\x77\x66\x55\x44\x33\x22\x11", 8)},
      // Not a string type: the store hands over the UTF-16 bytes Wine stored.
      {"none", kREG_NONE, std::string("a\0b\0\0\0", 6)},
  };
  for (const auto& e : expected) {
    SCOPED_TRACE(e.name);
    // type starts at 99 so the check proves QueryValue actually wrote a type.
    uint32_t type = 99;
    std::string data;
    ASSERT_EQ(store->QueryValue(h, e.name, &type, &data, nullptr), kERROR_SUCCESS);
    EXPECT_EQ(type, e.type);
    EXPECT_EQ(data, e.data);
  }
  RegHandle m = 0;
  ASSERT_EQ(store->OpenKey(kHKEY_LOCAL_MACHINE, "Software\\HvInterop\\Schl\xfcssel", kKEY_READ, &m), kERROR_SUCCESS);
  std::string data;
  ASSERT_EQ(store->QueryValue(m, "m", nullptr, &data, nullptr), kERROR_SUCCESS);
  EXPECT_EQ(data, Dword(5));
}

TEST_F(WinePrefixTest, ChangesAreRefusedWhileWineRuns) {
  auto store = OpenPrefix();
  ASSERT_TRUE(store);
  RegHandle h = 0;
  ASSERT_EQ(store->CreateKey(kHKEY_CURRENT_USER, "Software\\HvInterop\\Running", kKEY_ALL_ACCESS, &h, nullptr),
            kERROR_SUCCESS);
  ASSERT_EQ(store->SetValue(h, "v", kREG_DWORD, Dword(1)), kERROR_SUCCESS);

  ASSERT_EQ(RunCommand({"wineserver", "-p"}).status, 0);  // a server that stays until told to end
  // With the persistent server from wineserver -p running, the store must find its lock.
  EXPECT_NE(store->RunningWineLock(), "");
  const std::string before = ReadWhole(prefix_ + "/user.reg");
  // The refused write leaves both memory (still 1) and user.reg unchanged.
  EXPECT_EQ(store->SetValue(h, "v", kREG_DWORD, Dword(2)), kERROR_LOCK_VIOLATION);
  EXPECT_NE(store->LastError().find("Wine is running"), std::string::npos) << store->LastError();
  std::string data;
  EXPECT_EQ(store->QueryValue(h, "v", nullptr, &data, nullptr), kERROR_SUCCESS);
  EXPECT_EQ(data, Dword(1));
  EXPECT_EQ(ReadWhole(prefix_ + "/user.reg"), before);

  // Ends the server and waits for it to exit, after which the lock is gone and writing is allowed
  // again.
  RunCommand({"wineserver", "-k"});
  RunCommand({"wineserver", "-w"});
  EXPECT_EQ(store->RunningWineLock(), "");
  EXPECT_EQ(store->SetValue(h, "v", kREG_DWORD, Dword(3)), kERROR_SUCCESS);
  const TRun query = RunCommand({"wine", "reg", "query", "HKCU\\Software\\HvInterop\\Running", "/v", "v"});
  // Wine reads the store's write of 3, so the change reached the file Wine loads.
  EXPECT_NE(query.out.find("v    REG_DWORD    0x3"), std::string::npos) << query.out;
}

// The Windows names we put into a prefix's registry are the names Wine
// itself gives those files.
TEST_F(WinePrefixTest, FileNamesAreWhatWinepathPrints) {
  namespace fs = std::filesystem;
  // data lies outside the prefix. The three drive links in dosdevices give winepath several ways
  // to name each path, and e: and b: both lead to data/sub, so the naming choice between them is
  // compared too.
  const fs::path data = home_->path() / "data";
  const fs::path devices = fs::path(prefix_) / "dosdevices";
  fs::create_directories(data / "sub/deep");
  fs::create_directories(fs::path(prefix_) / "drive_c/users/me");
  std::ofstream(data / "sub/a.txt") << "x";
  fs::create_directory_symlink(data, devices / "d:");
  fs::create_directory_symlink(data / "sub", devices / "e:");
  fs::create_directory_symlink(data / "sub", devices / "b:");
  fs::create_symlink(data / "sub/a.txt", home_->path() / "filelink");
  fs::create_directory_symlink(data / "sub", home_->path() / "dirlink");
  // Some of these paths do not exist (new file.txt, elsewhere), and some go through symlinks
  // outside the prefix.
  const fs::path paths[] = {
      fs::path(prefix_) / "drive_c",
      fs::path(prefix_) / "drive_c/users/me/new file.txt",
      devices / "c:/windows",
      data,
      data / "sub/deep/f",
      home_->path() / "filelink",
      home_->path() / "dirlink/a.txt",
      home_->path() / "elsewhere",
      "/",
  };
  for (const fs::path& p : paths) {
    TRun wine = RunCommand({"wine", "winepath", "-w", p.string()});
    ASSERT_EQ(wine.status, 0) << p;
    while (!wine.out.empty() && (wine.out.back() == '\n' || wine.out.back() == '\r')) wine.out.pop_back();
    // Trailing CR and LF were trimmed off winepath's output, and the result must equal the store's
    // conversion exactly.
    EXPECT_EQ(WindowsPathInPrefix(prefix_, p.string()), wine.out) << p;
  }
  // The drive links are removed so the shared prefix no longer has them for later tests.
  for (const char* drive : {"d:", "e:", "b:"}) fs::remove(devices / drive);
}

}  // namespace
}  // namespace hv::test
