// The registry store on a registry as large as a fresh Wine prefix: the
// open/query/close cycle a catalogue inspection makes, one value write, and
// opening the store. With Wine installed the hives come from `wineboot -i`;
// without it, hives of the same size are made up.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "platform/hive/hivefile.h"
#include "platform/hive/hivetext.h"
#include "platform/hivestore.h"

namespace {

namespace fs = std::filesystem;
using namespace hv;

// Asks the shell whether the program is on the PATH: `command -v` exits with 0 only when it finds
// the name, and its output goes to /dev/null so nothing shows in the bench log.
bool HaveProgram(const char* name) {
  return std::system((std::string("command -v ") + name + " >/dev/null 2>&1").c_str()) == 0;
}

// Appends a UTF-16 null before converting, so every string value in the synthetic hive carries its
// terminator inside its data.
std::string Utf16Z(const std::u16string& s) { return hive::Utf16ToBytes(s + u'\0'); }

// About the size of a fresh Wine 8 prefix: ~9,000 keys, 1.7 MB in system.reg.
void WriteSyntheticHives(const fs::path& folder) {
  using hive::THiveKey;
  // The whole machine hive is built in memory and written once at the end. No user.reg or
  // userdef.reg is made on this path, so CountKeys counts only system.reg here.
  hive::THiveDocument machine = hive::NewHiveDocument("REGISTRY\\\\Machine", "win64");
  const uint64_t t = hive::FileTimeNow();
  THiveKey* classes = machine.root->AddSubkey(u"Software", t)->AddSubkey(u"Classes", t);
  THiveKey* clsid = classes->AddSubkey(u"CLSID", t);
  char buf[64];
  // Each of the 3,000 classes adds a class key and an InprocServer32 subkey, 6,000 keys in all.
  // The 1,500 extensions add 1,500 more and the 1,200 services with their Parameters add 2,400,
  // about 9,900 keys together.
  for (int i = 0; i < 3000; ++i) {
    std::snprintf(buf, sizeof buf, "{%08X-0000-11D0-8FF2-00A0D10038BC}", i * 7919);
    THiveKey* c = clsid->AddSubkey(std::u16string(buf, buf + std::char_traits<char>::length(buf)), t);
    c->SetValue(u"", 1, Utf16Z(u"Some component class"));
    THiveKey* server = c->AddSubkey(u"InprocServer32", t);
    server->SetValue(u"", 1, Utf16Z(u"C:\\windows\\system32\\component.dll"));
    server->SetValue(u"ThreadingModel", 1, Utf16Z(u"Both"));
  }
  for (int i = 0; i < 1500; ++i) {
    std::snprintf(buf, sizeof buf, ".ext%d", i);
    THiveKey* e = classes->AddSubkey(std::u16string(buf, buf + std::char_traits<char>::length(buf)), t);
    e->SetValue(u"Content Type", 1, Utf16Z(u"application/x-something"));
  }
  THiveKey* services =
      machine.root->AddSubkey(u"System", t)->AddSubkey(u"CurrentControlSet", t)->AddSubkey(u"Services", t);
  for (int i = 0; i < 1200; ++i) {
    std::snprintf(buf, sizeof buf, "service%d", i);
    THiveKey* s = services->AddSubkey(std::u16string(buf, buf + std::char_traits<char>::length(buf)), t);
    s->SetValue(u"Start", 4, std::string("\3\0\0\0", 4));
    s->SetValue(u"Data", 3, std::string(64, '\x5a'));
    s->AddSubkey(u"Parameters", t)->SetValue(u"Path", 2, Utf16Z(u"%SystemRoot%\\system32\\drivers"));
  }
  // Software was added above, so FindSubkey finds it. CurrentBuild is the value BM_OpenQueryClose
  // queries, so the query has a value on both the Wine and the synthetic path.
  THiveKey* version = machine.root->FindSubkey(u"Software")
                          ->AddSubkey(u"Microsoft", t)
                          ->AddSubkey(u"Windows NT", t)
                          ->AddSubkey(u"CurrentVersion", t);
  version->SetValue(u"CurrentBuild", 1, Utf16Z(u"7601"));
  version->SetValue(u"CSDVersion", 1, Utf16Z(u"Service Pack 1"));
  // The temporary stream is flushed and closed at the end of this statement, before the store is
  // ever opened.
  std::ofstream(folder / "system.reg", std::ios::binary) << hive::FormatHive(machine);
}

// Owns one temporary root for the run: the store folder that every benchmark opens, plus a label
// naming where its hives came from.
struct TBenchStore {
  fs::path root;
  std::string folder;
  std::string source;

  TBenchStore() {
    // mkdtemp rewrites the trailing XXXXXX of the buffer in place, so the unique name it picked is
    // read back from pattern.
    std::string pattern = (fs::temp_directory_path() / "hvbench-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) std::abort();
    root = pattern;
    folder = (root / "store").string();
    fs::create_directories(folder);
    // All three programs are needed. `wineserver -w` blocks until the server exits, so the hive
    // files are complete on disk before they are copied.
    if (HaveProgram("wine") && HaveProgram("wineboot") && HaveProgram("wineserver")) {
      const fs::path prefix = root / "prefix";
      // The variables apply only to these child commands: debug output is off and both display
      // variables are empty.
      const std::string env = "WINEPREFIX='" + prefix.string() + "' WINEDEBUG=-all DISPLAY= WAYLAND_DISPLAY= ";
      const int rc = std::system((env + "wineboot -i >/dev/null 2>&1 && " + env + "wineserver -w").c_str());
      std::error_code ec;
      // The error_code overload keeps a missing file from throwing. The prefix counts as the
      // source only if wineboot succeeded and system.reg arrived.
      for (const char* f : {"system.reg", "user.reg", "userdef.reg"}) fs::copy_file(prefix / f, fs::path(folder) / f, ec);
      if (rc == 0 && fs::exists(fs::path(folder) / "system.reg")) source = "fresh Wine prefix";
      const std::string server = [&] {
        std::ifstream in(prefix / "wineserver");
        return std::string(std::istreambuf_iterator<char>(in), {});
      }();
      // A name is used only when the prefix's wineserver file is non-empty and holds no '/', so
      // the removal stays one level under /tmp.
      if (!server.empty() && server.find('/') == std::string::npos) fs::remove_all("/tmp/" + server, ec);
      fs::remove_all(prefix, ec);
    }
    // Reached when Wine is absent or its run failed, so the store always has at least system.reg.
    if (source.empty()) {
      WriteSyntheticHives(folder);
      source = "synthetic hives";
    }
  }
  // Bench() keeps the fixture in a function-local static, so this removal runs at program exit.
  ~TBenchStore() {
    std::error_code ec;
    fs::remove_all(root, ec);
  }

  // Each call opens a new store on the same folder. Any failure aborts the run rather than
  // skipping, since no benchmark can go on without the store.
  std::unique_ptr<THiveStore> Open() const {
    std::string error;
    auto store = OpenHiveStore(folder, &error);
    if (!store) {
      std::fprintf(stderr, "cannot open the bench store: %s\n", error.c_str());
      std::abort();
    }
    return store;
  }
};

// The first benchmark to call this pays for wineboot or the synthetic write. It calls it before
// its timed loop, so that cost is never measured.
TBenchStore& Bench() {
  static TBenchStore store;
  return store;
}

// Keys in the store's files, implied ones included.
std::size_t CountKeys(const std::string& folder) {
  // A file that is missing or fails to parse adds nothing to the count.
  std::size_t n = 0;
  for (const char* f : {"system.reg", "user.reg", "userdef.reg"}) {
    std::ifstream in(fs::path(folder) / f, std::ios::binary);
    const std::string text(std::istreambuf_iterator<char>(in), {});
    hive::THiveDocument doc;
    hive::TParseError err;
    if (hive::ParseHive(text, &doc, &err)) n += doc.root->CountDescendants();
  }
  return n;
}

void BM_OpenQueryClose(benchmark::State& state) {
  auto store = Bench().Open();
  for (auto _ : state) {
    RegHandle key = 0;
    // A nonzero return from OpenKey and QueryValue is taken as failure.
    if (store->OpenKey(kHKEY_LOCAL_MACHINE, "Software\\Microsoft\\Windows NT\\CurrentVersion", kKEY_READ, &key))
      state.SkipWithError("open failed");
    uint32_t type = 0, size = 0;
    std::string data;
    if (store->QueryValue(key, "CurrentBuild", &type, &data, &size)) state.SkipWithError("query failed");
    benchmark::DoNotOptimize(data);
    store->CloseKey(key);
  }
  state.SetItemsProcessed(state.iterations());
  state.SetLabel(Bench().source);
  // Parsing the hives to count keys runs after the loop, so it adds nothing to the measured time.
  state.counters["keys"] = static_cast<double>(CountKeys(Bench().folder));
}
BENCHMARK(BM_OpenQueryClose);

// One write: the hive re-checked under the store lock, rewritten to a
// temporary file, synced and renamed.
void BM_SetValue(benchmark::State& state, RegHandle root) {
  auto store = Bench().Open();
  RegHandle key = 0;
  if (store->CreateKey(root, "Software\\HivetrimmerBench", kKEY_ALL_ACCESS, &key, nullptr))
    state.SkipWithError("create failed");
  uint32_t n = 0;
  for (auto _ : state) {
    // The counter's four bytes in host order, so every write stores different data.
    const std::string data(reinterpret_cast<const char*>(&n), 4);
    if (store->SetValue(key, "Value", kREG_DWORD, data)) state.SkipWithError("write failed");
    ++n;
  }
  state.SetItemsProcessed(state.iterations());
  state.SetLabel(Bench().source);
}
// Real time is reported because each write syncs a file, and time spent waiting on the disk would
// not appear in CPU time.
BENCHMARK_CAPTURE(BM_SetValue, machine_hive, kHKEY_LOCAL_MACHINE)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_SetValue, user_hive, kHKEY_CURRENT_USER)->Unit(benchmark::kMillisecond)->UseRealTime();

// Opening the store reads and checks every hive.
void BM_OpenStore(benchmark::State& state) {
  // The returned store is destroyed at the end of each iteration, so closing it is timed along
  // with opening.
  for (auto _ : state) benchmark::DoNotOptimize(Bench().Open());
  state.SetLabel(Bench().source);
}
BENCHMARK(BM_OpenStore)->Unit(benchmark::kMillisecond);

}  // namespace
