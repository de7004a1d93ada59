// hvtool: the command-line companion. It runs the same code as the program.
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

#include "app/hvtool/commands.h"
#include "platform/codepage.h"
#include "registry/registry_access.h"

namespace {

struct Command {
  const char* name;
  int (*run)(const hv::tool::Args&);
  const char* usage;
};

const Command kCommands[] = {
    {"dump", hv::tool::Dump, "dump FILE [--combine OTHER]... [--text|--binary]"},
    {"convert", hv::tool::Convert, "convert IN OUT [--subtree A\\B\\C] [--text|--binary]"},
    {"combine", hv::tool::Combine, "combine OUT BASE OTHER... [--text|--binary]"},
    {"encode", hv::tool::Encode, "encode KEY TEXT | encode --hex KEYHEX TEXTHEX"},
    {"setup", hv::tool::Setup, "setup [--registry DIR]"},
    {"lang", hv::tool::Lang, "lang [--dir DIR] [--text M<number>|I<number>]"},
    {"reg", hv::tool::Reg, "[--registry DIR] reg query|add|delete|import|export ... (hvtool reg /? for details)"},
#ifndef _WIN32
    {"admx", hv::tool::Admx, "admx FOLDER_OR_ADMX... [--lang en-US] OUT [--text|--binary]"},
#endif
    {"inspect", hv::tool::Inspect, "[--registry DIR] inspect FILE [--entry A\\B\\C] [--text|--binary]"},
    {"list", hv::tool::List, "list FILE (--text OUT | --htm OUT)"},
    {"translate", hv::tool::Translate, "translate split|merge SOURCE"},
    {"mark", hv::tool::Mark, "[--registry DIR] mark FILE OUT [--system \"MAJOR MINOR BUILD PLATFORM\"]"},
    {"find", hv::tool::Find,
     "find FILE (--caption | --key | --parameter) TEXT [--whole-word] [--match-case] [--up] [--from A\\B\\C]"},
    {"report", hv::tool::Report, "[--registry DIR] report FILE --htm OUT"},
    {"apply", hv::tool::Apply,
     "[--registry DIR] apply FILE --entry A\\B\\C --value TEXT [--hex] [--create-key] [--backup BACKUP]"},
    {"delete-value", hv::tool::DeleteValue, "[--registry DIR] delete-value FILE --entry A\\B\\C [--backup BACKUP]"},
    {"delete-key", hv::tool::DeleteKey, "[--registry DIR] delete-key FILE --entry A\\B\\C [--backup BACKUP]"},
    {"undo", hv::tool::Undo, "[--registry DIR] undo [--backup BACKUP] [--steps N | --all]"},
};

void Usage(std::FILE* out) {
  std::fprintf(out, "usage: hvtool COMMAND [ARGS]\ncommands:\n");
  for (const Command& c : kCommands) std::fprintf(out, "  hvtool %s\n", c.usage);
}

// The argument with every byte outside printable ASCII as \xNN, so that the
// message itself is clean text.
std::string Escaped(const char* arg) {
  std::string out;
  for (const char* p = arg; *p; ++p) {
    const auto c = static_cast<unsigned char>(*p);
    if (c >= 0x20 && c < 0x7F) {
      out += static_cast<char>(c);
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      out += hex;
    }
  }
  return out;
}

// Every argument must be UTF-8: a stand-in for a broken byte would make two
// different names address one key or file.
bool CheckArguments(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (hv::IsValidUtf8(argv[i])) continue;
    hv::tool::Fail("argument " + std::to_string(i) + " (\"" + Escaped(argv[i]) + "\") is not valid UTF-8");
    return false;
  }
  return true;
}

int Run(int argc, char** argv) {
  // Global option before the command: the registry store to work on.
  if (argc >= 3 && std::strcmp(argv[1], "--registry") == 0) {
    // Every command that touches the registry then works on this store;
    // only setup may make a new one.
    const bool setup = argc >= 4 && std::strcmp(argv[3], "setup") == 0;
    std::string error;
    const bool opened = setup ? hv::UseRegistryFolder(argv[2], &error) : hv::UseExistingRegistryFolder(argv[2], &error);
    if (!opened) return hv::tool::Fail(error);
    argv[2] = argv[0];
    argv += 2;
    argc -= 2;
  }
  if (argc < 2 || !std::strcmp(argv[1], "--help") || !std::strcmp(argv[1], "-h")) {
    Usage(argc < 2 ? stderr : stdout);
    return argc < 2 ? 2 : 0;
  }
  for (const Command& c : kCommands) {
    if (std::strcmp(argv[1], c.name) == 0) return c.run(hv::tool::Args(argv + 2, argv + argc));
  }
  std::fprintf(stderr, "hvtool: unknown command \"%s\"\n", argv[1]);
  Usage(stderr);
  return 2;
}


}  // namespace

namespace hv::tool {
int Fail(const std::string& message) {
  std::fprintf(stderr, "hvtool: %s\n", message.c_str());
  return 1;
}
}  // namespace hv::tool

int main(int argc, char** argv) {
  if (!CheckArguments(argc, argv)) return 1;
  // Whatever a command lets escape ends in one line, never in an abort.
  try {
    return Run(argc, argv);
  } catch (const std::exception& e) {
    return hv::tool::Fail(e.what());
  } catch (...) {
    return hv::tool::Fail("unexpected failure");
  }
}
