#pragma once
// Widgets of a window or dialog found by their object names, as the forms
// name them. A name that is missing, or a widget of another kind, fails the
// test that asked and stops it with an exception rather than a crash.
#include <gtest/gtest.h>

#include <QObject>

#include <stdexcept>
#include <string>

namespace hv::test {

template <class W>
W* Widget(const QObject& owner, const char* name) {
  W* found = owner.findChild<W*>(QString::fromLatin1(name));
  if (!found) {
    const std::string what = std::string("no ") + W::staticMetaObject.className() + " named \"" + name + "\" in " +
                             owner.objectName().toStdString();
    ADD_FAILURE() << what;
    throw std::runtime_error(what);
  }
  return found;
}

}  // namespace hv::test
