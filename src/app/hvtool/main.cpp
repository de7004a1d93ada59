// hvtool: the command-line companion. It runs the same code as the program.
#include <cstdio>
#include <cstring>
#include <string>

#include "app/hvtool/commands.h"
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
    {"admx", hv::tool::Admx, "admx FOLDER_OR_ADMX... [--lang en-US] OUT [--text|--binary]"},
    {"inspect", hv::tool::Inspect, "[--registry DIR] inspect FILE [--entry A\\B\\C] [--text|--binary]"},
};

void Usage(std::FILE* out) {
  std::fprintf(out, "usage: hvtool COMMAND [ARGS]\ncommands:\n");
  for (const Command& c : kCommands) std::fprintf(out, "  hvtool %s\n", c.usage);
}

}  // namespace

namespace hv::tool {
int Fail(const std::string& message) {
  std::fprintf(stderr, "hvtool: %s\n", message.c_str());
  return 1;
}
}  // namespace hv::tool

int main(int argc, char** argv) {
  // Global option before the command: the registry store to work on.
  if (argc >= 3 && std::strcmp(argv[1], "--registry") == 0) {
    // Every command that touches the registry then works on this store.
    std::string error;
    if (!hv::UseRegistryFolder(argv[2], &error)) return hv::tool::Fail(error);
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
