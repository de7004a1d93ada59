/*
 * Works out which registry values one policy sets and what its entries' comments say about them.
 * CollectPolicySettings runs a TCollector over the policy's own value, its enabled and disabled
 * lists and each element, in that order. The collector merges mentions of the same key and value
 * name, compared without ASCII case, into one setting, keeps the first spelling and label, and
 * lets the first mention with a known kind fix the kind. Each mention adds facts such as "Enabled:
 * 1." to its setting; Finish then makes every kind still open a DWORD.
 */
#include "policy/policysettings.h"

#include "policy/policytext.h"

namespace hv::policy {
namespace {

// Only A-Z are lowered; other bytes, UTF-8 included, are compared as they are.
std::string LowerAscii(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

// The kind a written value has; rvkNone when the value does not tell (deleted, absent).
TRegValueKind KindOf(const TPolicyValue& value) {
  switch (value.type) {
    case TPolicyValue::Decimal:
    case TPolicyValue::LongDecimal: return rvkInteger;
    case TPolicyValue::String: return rvkString;
    default: return rvkNone;
  }
}

class TCollector {
 public:
  TCollector(const TPolicy& policy, std::vector<TPolicySetting>& out) : policy_(policy), out_(out) {}

  // The setting at key and valueName, made on first use. kind rvkNone leaves
  // the kind open for a later mention to fix.
  TPolicySetting& At(const std::string& key, const std::string& valueName, const std::string& label,
                     TRegValueKind kind) {
    // "SOFTWARE\X" and "Software\x" with one value name share an id and so one setting; an empty
    // key means the policy's key.
    const std::string& k = key.empty() ? policy_.key : key;
    const std::string id = LowerAscii(k) + '\n' + LowerAscii(valueName);
    auto [it, isNew] = index_.try_emplace(id, out_.size());
    // Later mentions keep the first spelling and label and only fill a kind still open.
    if (isNew) {
      out_.push_back({k, valueName, label, kind, {}});
      known_.push_back(kind != rvkNone);
    } else if (!known_[it->second] && kind != rvkNone) {
      out_[it->second].kind = kind;
      known_[it->second] = true;
    }
    // The reference points into out_ and lasts only until a later call adds a setting.
    return out_[it->second];
  }

  void Value(const std::string& key, const std::string& valueName, const std::string& label,
             const TPolicyValue& value, const std::string& when) {
    TPolicySetting& s = At(key, valueName, label, KindOf(value));
    // The setting is made even for an absent value, keeping its place in the order; a fact comes
    // only for a value given, as in "Disabled: deleted.".
    if (value.type != TPolicyValue::None) s.facts.push_back(when + ": " + ValueText(value) + ".");
  }

  void List(const TValueList& list, const std::string& when) {
    // The item's key, else the list's default key, else (through At) the policy's key; the value
    // name doubles as label.
    for (const TListItem& item : list.items)
      Value(item.key.empty() ? list.defaultKey : item.key, item.valueName, item.valueName, item.value, when);
  }

  // Kinds still open are DWORDs: what Group Policy writes when the template
  // names no value.
  void Finish() {
    for (std::size_t i = 0; i < out_.size(); ++i)
      if (!known_[i]) out_[i].kind = rvkInteger;
  }

 private:
  const TPolicy& policy_;
  std::vector<TPolicySetting>& out_;
  std::unordered_map<std::string, std::size_t> index_;
  // known_[i] tells whether out_[i]'s kind is fixed; it grows with out_.
  std::vector<bool> known_;
};

std::string Range(const std::string& min, const std::string& max) {
  // Missing bounds read as 0 and 9999: min "1" with no max gives "from 1 to 9999".
  return "from " + (min.empty() ? std::string("0") : min) + " to " + (max.empty() ? std::string("9999") : max);
}

}  // namespace

// Numbers stand as written, strings are quoted, a deletion reads "deleted", an absent value gives
// empty text.
std::string ValueText(const TPolicyValue& value) {
  switch (value.type) {
    case TPolicyValue::Decimal:
    case TPolicyValue::LongDecimal: return value.text;
    case TPolicyValue::String: return "\"" + value.text + "\"";
    case TPolicyValue::Delete: return "deleted";
    default: return {};
  }
}

bool CollectPolicySettings(const TPolicy& policy, const std::unordered_map<std::string, std::string>& labels,
                           const TStringResolver& resolve, std::vector<TPolicySetting>& settings,
                           std::string* fault) {
  TCollector c(policy, settings);
  if (!policy.valueName.empty()) {
    // Registered first with its kind open, so the policy's own value leads the settings even when
    // neither value is given.
    c.At(policy.key, policy.valueName, {}, rvkNone);
    c.Value(policy.key, policy.valueName, {}, policy.enabledValue, "Enabled");
    c.Value(policy.key, policy.valueName, {}, policy.disabledValue, "Disabled");
  }
  c.List(policy.enabledList, "Enabled");
  c.List(policy.disabledList, "Disabled");

  for (const TElement& e : policy.elements) {
    const auto found = labels.find(e.id);
    // The presentation's label, folded, or the element id when the presentation has none for it.
    const std::string label = found != labels.end() ? FoldLabel(found->second) : e.id;
    // A list keeps its values in a key of their own; the others need a value name.
    if (e.kind != TElementKind::List && e.valueName.empty()) {
      *fault = "element " + e.id + " names no registry value";
      // One element without a value name fails the whole policy; settings collected so far stay in
      // settings.
      return false;
    }
    switch (e.kind) {
      case TElementKind::Boolean: {
        TPolicySetting& s = c.At(e.key, e.valueName, label, rvkNone);
        const bool given = e.trueValue.type != TPolicyValue::None || e.falseValue.type != TPolicyValue::None;
        // With neither value given the facts say 1 and 0; the kind stays open and Finish makes it
        // a DWORD.
        if (!given) s.facts.push_back("Checked: 1. Unchecked: 0.");
        c.Value(e.key, e.valueName, label, e.trueValue, "Checked");
        c.Value(e.key, e.valueName, label, e.falseValue, "Unchecked");
        c.List(e.trueList, "Checked");
        c.List(e.falseList, "Unchecked");
        break;
      }
      case TElementKind::Decimal:
      case TElementKind::LongDecimal: {
        const bool isLong = e.kind == TElementKind::LongDecimal;
        TPolicySetting& s = c.At(e.key, e.valueName, label, e.storeAsText ? rvkString : rvkInteger);
        std::string fact = isLong ? "A 64-bit number (QWORD)" : "A number";
        // A plain number always gets a range, defaults filled by Range; a 64-bit one only when a
        // bound is given.
        if (!isLong || !e.minValue.empty() || !e.maxValue.empty()) fact += " " + Range(e.minValue, e.maxValue);
        s.facts.push_back(fact + (e.storeAsText ? ", stored as text." : "."));
        break;
      }
      case TElementKind::Text: {
        TPolicySetting& s = c.At(e.key, e.valueName, label, rvkString);
        std::string fact = e.expandable ? "Expandable text (REG_EXPAND_SZ)" : "Text";
        if (!e.maxLength.empty()) fact += " of at most " + e.maxLength + " characters";
        s.facts.push_back(fact + ".");
        break;
      }
      case TElementKind::MultiText:
        c.At(e.key, e.valueName, label, rvkString)
            .facts.push_back("Multi-string value (REG_MULTI_SZ): one text per line.");
        break;
      case TElementKind::Enum: {
        TRegValueKind kind = rvkNone;
        std::string items;
        for (const TEnumItem& item : e.items) {
          std::string name;
          if (!resolve(item.displayName, &name)) {
            *fault = "string " + item.displayName + " of an item of enum " + e.id + " not found";
            return false;
          }
          // The kind comes from the first item whose value has one, passing over deletions and
          // absent values; when none has one the setting is a DWORD.
          if (kind == rvkNone) kind = KindOf(item.value);
          items += (items.empty() ? "" : ", ") + FoldWhitespace(name) + " = " + ValueText(item.value);
        }
        TPolicySetting& s = c.At(e.key, e.valueName, label, kind == rvkNone ? rvkInteger : kind);
        if (!items.empty()) s.facts.push_back("Items: " + items + ".");
        for (const TEnumItem& item : e.items) {
          std::string name;
          // Each name resolved in the first pass, so the result is not checked here.
          resolve(item.displayName, &name);
          c.List(item.valueList, "With " + FoldWhitespace(name));
        }
        break;
      }
      case TElementKind::List: {
        // Its entry names the list's first value where that name is known.
        const std::string first = !e.explicitValue && !e.valuePrefix.empty() ? e.valuePrefix + "1" : "";
        TPolicySetting& s = c.At(e.key, first, label, rvkString);
        std::string fact = "List of values in this key";
        if (e.explicitValue) fact += ", each named as given";
        else if (!e.valuePrefix.empty()) fact += ", named " + e.valuePrefix + "1, " + e.valuePrefix + "2 and so on";
        else fact += ", each named after its text";
        if (e.expandable) fact += " (REG_EXPAND_SZ)";
        s.facts.push_back(fact + ".");
        break;
      }
    }
  }
  c.Finish();
  return true;
}

}  // namespace hv::policy
