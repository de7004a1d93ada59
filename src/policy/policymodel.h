#pragma once
// What an .admx file and its .adml file say, as read: texts in UTF-8,
// references ("$(string.ID)", "prefix:name") not yet resolved.
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace hv::policy {

// One registry value as a template writes it.
struct TPolicyValue {
  enum Type { None, Decimal, LongDecimal, String, Delete };
  Type type = None;
  std::string text;  // the number or the string
};

// An <enabledList>, <disabledList>, <trueList>, <falseList> or <valueList>.
struct TListItem {
  std::string key;  // empty: the list's default key
  std::string valueName;
  TPolicyValue value;
};
struct TValueList {
  std::string defaultKey;  // empty: the policy's key
  std::vector<TListItem> items;
};

enum class TElementKind { Boolean, Decimal, LongDecimal, Text, MultiText, Enum, List };

struct TEnumItem {
  std::string displayName;
  TPolicyValue value;
  TValueList valueList;
};

struct TElement {
  TElementKind kind = TElementKind::Text;
  std::string id;
  std::string key;  // empty: the policy's key
  std::string valueName;
  bool storeAsText = false;   // decimal, longDecimal
  bool expandable = false;    // text, list
  bool explicitValue = false; // list
  bool additive = false;      // list
  std::string minValue, maxValue, maxLength, valuePrefix;
  TPolicyValue trueValue, falseValue;  // boolean
  TValueList trueList, falseList;      // boolean
  std::vector<TEnumItem> items;        // enum
};

enum class TPolicyClass { Machine, User, Both };

struct TPolicy {
  std::string name, displayName, explainText, presentation, key, valueName;
  std::string parentCategory, supportedOn;  // references
  TPolicyClass policyClass = TPolicyClass::Machine;
  TPolicyValue enabledValue, disabledValue;
  TValueList enabledList, disabledList;
  std::vector<TElement> elements;
  int line = 0;
  std::string fault;  // why the policy cannot be taken as it stands; empty when sound
};

struct TCategory {
  std::string name, displayName, explainText, parentCategory;
  int line = 0;
};

struct TSupportedOnDefinition {
  std::string name, displayName;
};

struct TAdmx {
  std::string fileName;  // as messages name it
  std::string targetPrefix, targetNamespace;
  std::vector<std::pair<std::string, std::string>> usings;  // prefix, namespace
  std::vector<TCategory> categories;
  std::vector<TSupportedOnDefinition> supportedOn;
  std::vector<TPolicy> policies;
};

struct TAdml {
  std::string fileName;
  std::unordered_map<std::string, std::string> strings;
  // presentation id -> (element id -> label)
  std::unordered_map<std::string, std::unordered_map<std::string, std::string>> presentations;
};

}  // namespace hv::policy
