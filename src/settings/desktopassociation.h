#pragma once
// The data file association of the Linux desktop: the program as the user's
// default application for its MIME type, set through xdg-mime. No operation
// reports a failure (xdg-mime missing, a file that cannot be written): the
// association stays as it was, and IsDesktopDefault shows the real state.
#include <string>
#include <vector>

namespace hv {

inline constexpr const char* kDesktopFileName = "hivetrimmer.desktop";
inline constexpr const char* kCatalogueMimeType = "application/x-hivetrimmer-catalogue";

// xdg-mime default hivetrimmer.desktop application/x-hivetrimmer-catalogue.
void SetDesktopDefault();
// Undoes exactly what SetDesktopDefault did: takes hivetrimmer.desktop out
// of the type's line in the user's mimeapps.list ($XDG_CONFIG_HOME), and the
// line itself when nothing else is left in it. A default the user gave to
// another program stays.
void RemoveDesktopDefault();
// Whether the user's mimeapps.list makes hivetrimmer.desktop the type's
// default, as SetDesktopDefault does. (What xdg-mime answers is no measure:
// with nothing chosen it names any installed program that takes the type,
// this one included.)
bool IsDesktopDefault();

// mimeapps.list text with desktopFile taken out of mimeType's default.
std::string WithoutDefault(const std::string& text, const std::string& mimeType, const std::string& desktopFile);
// The applications mimeapps.list text gives as mimeType's default, in order.
std::vector<std::string> DefaultsOf(const std::string& text, const std::string& mimeType);

// The association as the configuration dialog shows and changes it: the
// HKEY_CLASSES_ROOT keys in the registry store, for Wine, and the desktop's
// default application, for Linux. It counts as made when either is there.
void RegisterAssociation(const std::string& programFile);
void RemoveAssociation();
bool IsAssociated();

}  // namespace hv
