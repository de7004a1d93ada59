#pragma once
// The registry values one policy sets, each with what the template says of
// it in a few readable words, before they become catalogue entries.
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/regitem.h"
#include "policy/policymodel.h"

namespace hv::policy {

struct TPolicySetting {
  std::string key;        // UTF-8, as the template gives it
  std::string valueName;  // UTF-8
  std::string label;      // what tells it apart from the policy's other values; may be empty
  TRegValueKind kind = rvkInteger;
  std::vector<std::string> facts;  // short sentences: values, items, ranges, value form
};

// Resolves a "$(string.ID)" reference (a plain text stands for itself);
// false when the string is not there.
using TStringResolver = std::function<bool(const std::string& reference, std::string* text)>;

// Every registry value the policy sets, in template order, one for each
// key and value name (letter case ignored): the policy's own value, its
// enabled and disabled lists, then its elements with their lists. labels
// are the element labels of the policy's presentation (element id ->
// label). False with *fault when an enum item's name cannot be resolved.
bool CollectPolicySettings(const TPolicy& policy, const std::unordered_map<std::string, std::string>& labels,
                           const TStringResolver& resolve, std::vector<TPolicySetting>& settings,
                           std::string* fault);

// A value in a short readable form: 1, "text", deleted.
std::string ValueText(const TPolicyValue& value);

}  // namespace hv::policy
