#pragma once
// The Windows form of a file name as the programs running in a Wine prefix
// see it, so that a path put into that prefix's registry means the same file
// to them.
#include <optional>
#include <string>

namespace hv {

// The name Wine gives posixPath in the prefix (as `winepath -w` prints it):
// the deepest folder on the path that is the target of one of the prefix's
// drive links (dosdevices/a: .. z:) gives the drive letter, the lowest letter
// when several drives share that folder; the rest follows with "\". Links
// to folders on the path are followed, a link to a file is named as it is,
// and the parts that do not exist are taken as written. A path no drive
// reaches becomes "\\?\unix\..." (Wine's name for it). A relative path is
// taken from the current folder; "." and ".." are resolved first. Nothing
// when the name is empty or the prefix has no dosdevices folder.
std::optional<std::string> WindowsPathInPrefix(const std::string& prefix, const std::string& posixPath);

// The form of a file name that belongs into the registry of the store in
// storeFolder: the Windows form when the store is a Wine prefix, the name
// unchanged otherwise.
std::string PathForStore(const std::string& storeFolder, const std::string& path);

}  // namespace hv
