#pragma once
// Small policy templates written by the tests, and look-ups in the
// catalogue made of them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/datatree.h"
#include "policy/policyimport.h"

namespace hv::test {

inline const std::string kPolicyFolder = std::string(HV_TEST_DATA_DIR) + "/policy";

inline constexpr const char* kPolicyNs = "http://schemas.microsoft.com/GroupPolicy/2006/07/PolicyDefinitions";

// An .admx of namespace Test.Policies (prefix test) with one category Cat
// ("$(string.Cat)") unless categories are given, and these policies.
inline std::string AdmxText(const std::string& policies, const std::string& categories =
                                                             "<category name=\"Cat\" displayName=\"$(string.Cat)\"/>") {
  return std::string("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<policyDefinitions revision=\"1.0\" "
                     "schemaVersion=\"1.0\" xmlns=\"") +
         kPolicyNs +
         "\">\n<policyNamespaces><target prefix=\"test\" namespace=\"Test.Policies\"/></policyNamespaces>\n"
         "<resources minRequiredRevision=\"1.0\"/>\n<categories>" +
         categories + "</categories>\n<policies>\n" + policies + "</policies>\n</policyDefinitions>\n";
}

// An .adml with string Cat = "Tests" and these strings ("<string id=...>")
// and presentations.
inline std::string AdmlText(const std::string& strings, const std::string& presentations = "") {
  return std::string("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<policyDefinitionResources revision=\"1.0\" "
                     "schemaVersion=\"1.0\" xmlns=\"") +
         kPolicyNs +
         "\"><displayName>t</displayName><description>t</description><resources>\n<stringTable>"
         "<string id=\"Cat\">Tests</string>" +
         strings + "</stringTable>\n<presentationTable>" + presentations +
         "</presentationTable></resources></policyDefinitionResources>\n";
}

// A Machine policy named name in Cat at Software\Test, with body inside.
inline std::string PolicyText(const std::string& name, const std::string& attributes, const std::string& body = "") {
  return "<policy name=\"" + name + "\" class=\"Machine\" displayName=\"$(string." + name +
         ")\" key=\"Software\\Test\" " + attributes + ">\n<parentCategory ref=\"Cat\"/>" + body + "</policy>\n";
}

inline policy::TImportResult ImportTexts(TDataTree& tree, const std::string& admx, const std::string& adml) {
  return policy::ImportPolicyTexts({{"test.admx", admx, "en-US/test.adml", adml}}, {}, tree);
}

// The node reached from the top by the captions of "A\B\C" (ANSI).
inline TTreeNode* NodeAt(const TDataTree& tree, const std::string& captions) {
  TTreeNode* node = nullptr;
  std::size_t from = 0;
  for (;;) {
    const std::size_t sep = captions.find('\\', from);
    node = tree.FindChildByCaption(node, captions.substr(from, sep - from));
    if (!node || sep == std::string::npos) return node;
    from = sep + 1;
  }
}

}  // namespace hv::test
