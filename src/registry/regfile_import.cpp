#include "registry/regfile_import.h"

#include "registry/regerror.h"
#include "registry/regfile_writer.h"
#include "registry/rootkeys.h"

namespace hv {
namespace {

std::string ValueLabel(const std::string& name) { return name.empty() ? "@" : "\"" + name + "\""; }

}  // namespace

bool ApplyRegFile(const TRegFile& file, const std::string& fileName, TNTRegistry& reg, TRegFileError* error) {
  auto fail = [&](const TRegFileOp& op, const std::string& what) {
    if (error) *error = TRegFileError{fileName, op.line, what + ": " + RegFailureText(reg.Backend(), reg.LastError())};
    reg.CloseKey();
    return false;
  };
  // The key the current value lines belong to, as it is open in reg.
  bool keyOpen = false;
  RegHandle openRoot = 0;
  std::string openPath;

  for (const TRegFileOp& op : file.ops) {
    const std::string keyName = RootKeyName(op.root) + NormaliseRegKeyPath(op.path);
    const std::string absolute = "\\" + op.path;
    reg.SetRootKey(op.root);
    switch (op.kind) {
      case TRegFileOp::Kind::CreateKey:
        keyOpen = reg.OpenKey(absolute, true);
        if (!keyOpen) return fail(op, "cannot create the key " + keyName);
        openRoot = op.root;
        openPath = op.path;
        break;
      case TRegFileOp::Kind::DeleteKey:
        reg.CloseKey();
        keyOpen = false;
        if (!reg.DeleteKey(absolute) && reg.LastError() != kERROR_FILE_NOT_FOUND)
          return fail(op, "cannot delete the key " + keyName);
        break;
      case TRegFileOp::Kind::SetValue:
      case TRegFileOp::Kind::DeleteValue:
        if (!keyOpen || openRoot != op.root || openPath != op.path) {
          keyOpen = reg.OpenKey(absolute, true);
          if (!keyOpen) return fail(op, "cannot create the key " + keyName);
          openRoot = op.root;
          openPath = op.path;
        }
        if (op.kind == TRegFileOp::Kind::DeleteValue) {
          if (!reg.DeleteValue(op.name) && reg.LastError() != kERROR_FILE_NOT_FOUND)
            return fail(op, "cannot delete the value " + ValueLabel(op.name) + " of " + keyName);
        } else {
          try {
            reg.WriteData(op.name, op.type, op.data);
          } catch (const ERegistryException&) {
            return fail(op, "cannot set the value " + ValueLabel(op.name) + " of " + keyName);
          }
        }
        break;
    }
  }
  reg.CloseKey();
  return true;
}

bool ImportRegFile(const std::string& fileName, TRegFileError* error) {
  TRegFile file;
  if (!ReadRegFile(fileName, &file, error)) return false;
  TNTRegistry reg;
  return ApplyRegFile(file, fileName, reg, error);
}

}  // namespace hv
