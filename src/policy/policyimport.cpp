/*
 * Turns Group Policy templates into tree records: the entry points load or parse each .admx and
 * its .adml and hand them to TImporter::Add, which indexes categories and supported-on definitions
 * by namespace and name. Once every template is in, Build places all categories and then all
 * policies, so references across files resolve in any file order. Categories become nodes without
 * a root key, and each registry value a policy sets becomes one record per root it applies to. A
 * failed load or read clears the tree and returns the error; a faulty policy is only skipped or
 * loses a value, noted in the result.
 */
#include "policy/policyimport.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <unordered_map>
#include <unordered_set>

#include "platform/codepage.h"
#include "policy/policysettings.h"
#include "policy/policytext.h"
#include "policy/templatefiles.h"
#include "policy/templatereader.h"
#include "policy/xmlsource.h"

namespace hv::policy {
namespace {

// The root names written into records; ImportPolicy takes one or both by the policy's class.
constexpr const char* kMachineRoot = "HKEY_LOCAL_MACHINE";
constexpr const char* kUserRoot = "HKEY_CURRENT_USER";

// Everything known of one template; the importer holds each behind a unique_ptr, so its address
// stays put while more are added.
struct TTemplate {
  TXmlSource admxSource, admlSource;
  TAdmx admx;
  TAdml adml;
  std::string shortName;  // the .admx file's name, for the node of what has no category
  std::unordered_map<std::string, std::string> namespaces;  // prefix -> namespace
};

// A reference's text between "$(kind." and ")"; empty when it is not one.
std::string ReferenceId(const std::string& text, std::string_view kind) {
  const std::string open = "$(" + std::string(kind) + ".";
  // Example: for kind "string" and "$(string.Caption)", open is "$(string." (9 bytes) and the
  // result is the 7 bytes from offset 9, "Caption"; the size test needs at least one byte of id,
  // so "$(string.)" gives empty.
  if (text.size() <= open.size() + 1 || text.compare(0, open.size(), open) != 0 || text.back() != ')') return {};
  return text.substr(open.size(), text.size() - open.size() - 1);
}

// Gathers templates with Add, then writes them all into the tree with Build; the result it was
// given is filled in place with counts, skipped policies and warnings.
class TImporter {
 public:
  TImporter(const TImportOptions& options, TDataTree& tree, TImportResult& result)
      : options_(options), tree_(tree), result_(result) {}

  void Add(std::unique_ptr<TTemplate> t) {
    // f is the index the template will have once pushed, so the maps below can point at it before
    // the push.
    const std::size_t f = templates_.size();
    // emplace keeps the first entry of a prefix, so the target prefix wins over a using of the
    // same prefix.
    t->namespaces.emplace(t->admx.targetPrefix, t->admx.targetNamespace);
    for (const auto& [prefix, ns] : t->admx.usings) t->namespaces.emplace(prefix, ns);
    const std::string& ns = t->admx.targetNamespace;
    // try_emplace keeps the first file that defines a name in a namespace; a later duplicate is
    // never looked up, so it is never placed.
    for (std::size_t c = 0; c < t->admx.categories.size(); ++c)
      categories_.try_emplace(ns + '\n' + t->admx.categories[c].name, f, c);
    for (std::size_t s = 0; s < t->admx.supportedOn.size(); ++s)
      supportedOn_.try_emplace(ns + '\n' + t->admx.supportedOn[s].name, f, s);
    templates_.push_back(std::move(t));
  }

  void Build() {
    result_.files = templates_.size();
    // Nodes go in with sorting off; stText is set once, after all are in.
    tree_.SetSortType(stNone);
    // Every category of every file is placed before any policy, since PolicyParent only finds
    // categories already in categoryNodes_.
    for (std::size_t f = 0; f < templates_.size(); ++f)
      for (const TCategory& c : templates_[f]->admx.categories)
        CategoryNode(templates_[f]->admx.targetNamespace + '\n' + c.name);
    for (std::size_t f = 0; f < templates_.size(); ++f)
      for (const TPolicy& p : templates_[f]->admx.policies) ImportPolicy(f, p);
    tree_.SetSortType(stText);
  }

 private:
  const TTemplate& T(std::size_t f) const { return *templates_[f]; }

  std::string Where(std::size_t f, int line) const {
    return T(f).admx.fileName + (line > 0 ? ":" + std::to_string(line) : std::string()) + ": ";
  }

  void WarnOnce(const std::string& text) {
    if (warned_.insert(text).second) result_.warnings.push_back(text);
  }

  // "prefix:name" (or a bare name of the file's own namespace) as a key of
  // the namespace and the name; false for an unknown prefix.
  bool ResolveRef(std::size_t f, const std::string& ref, std::string* key) const {
    // Splits at the first colon: "p:Cat" gives the namespace mapped to p, a newline and "Cat", the
    // same form as the keys of categories_ and supportedOn_.
    const std::size_t colon = ref.find(':');
    if (colon == std::string::npos) {
      *key = T(f).admx.targetNamespace + '\n' + ref;
      return true;
    }
    const auto ns = T(f).namespaces.find(ref.substr(0, colon));
    if (ns == T(f).namespaces.end()) return false;
    *key = ns->second + '\n' + ref.substr(colon + 1);
    return true;
  }

  // A "$(string.ID)" of file f's .adml; any other text stands for itself.
  bool ResolveString(std::size_t f, const std::string& text, std::string* out) const {
    const std::string id = ReferenceId(text, "string");
    // Text starting with "$(" that is no well-formed string reference fails rather than standing
    // for itself; empty text passes as empty. On failure *out is left as it was.
    if (id.empty()) {
      if (text.compare(0, 2, "$(") == 0) return false;
      *out = text;
      return true;
    }
    const auto it = T(f).adml.strings.find(id);
    if (it == T(f).adml.strings.end()) return false;
    *out = it->second;
    return true;
  }

  std::string Version() const { return options_.version; }

  // A category record has caption, version and explanation but no root key; CategoryUnder tells
  // categories from policy entries by that empty root key.
  std::unique_ptr<TRegItem> CategoryRecord(const std::string& caption, const std::string& explanation) const {
    auto item = std::make_unique<TRegItem>();
    item->Theme = caption;
    item->Version = Version();
    item->SetComment(ComposeComment(explanation, {}, {}));
    return item;
  }

  // A category node of that caption under parent: an existing one is shared.
  TTreeNode* CategoryUnder(TTreeNode* parent, const std::string& caption, const std::string& explanation) {
    // Only a category is shared, so two categories of one caption under one parent become one
    // node; a policy entry of that caption makes the new category take a numbered caption instead.
    TTreeNode* existing = tree_.FindChildByCaption(parent, caption);
    if (existing && existing->Item() && existing->Item()->RootKey.empty()) return existing;
    auto item = CategoryRecord(UniqueCaption(parent, caption), explanation);
    return parent ? tree_.AddSubItem(parent, item) : tree_.AddMainItem(std::move(item));
  }

  // The top-level node named after file f, for what has no category of its own.
  TTreeNode* FileNode(std::size_t f) {
    // Made on first use and cached by file index, so every category and policy of a file that
    // falls back shares one node.
    TTreeNode*& node = fileNodes_[f];
    if (!node) node = CategoryUnder(nullptr, CaptionText(T(f).shortName), {});
    return node;
  }

  // Makes the node of one category under parent, which is already placed (null for the top level),
  // and records it under key.
  TTreeNode* PlaceCategory(const std::string& key, TTreeNode* parent) {
    const auto [f, c] = categories_.at(key);
    const TCategory& cat = T(f).admx.categories[c];
    std::string name, explanation;
    // On a missing display name the warning is given and name stays empty, so the caption falls
    // back to the category's name, or to the file's name when that is empty too; a missing
    // explanation only leaves the explanation empty.
    if (!ResolveString(f, cat.displayName, &name))
      WarnOnce(Where(f, cat.line) + "category " + cat.name + ": string " + cat.displayName + " not found in " +
               T(f).adml.fileName + "; named " + cat.name);
    if (!cat.explainText.empty() && !ResolveString(f, cat.explainText, &explanation))
      WarnOnce(Where(f, cat.line) + "category " + cat.name + ": string " + cat.explainText + " not found in " +
               T(f).adml.fileName);
    std::string caption = CaptionText(name);
    if (caption.empty()) caption = CaptionText(cat.name.empty() ? T(f).shortName : cat.name);
    // Cut to the record's capacity before CategoryUnder looks for a sibling, so a long caption
    // matches the node made from the same cut caption.
    TTreeNode* node = CategoryUnder(parent, caption.substr(0, TRegItem().Theme.kCapacity), explanation);
    // Several keys can map to one shared node.
    categoryNodes_[key] = node;
    return node;
  }

  // The node of a category, with its ancestors placed first; without
  // recursion, so a long chain of parents cannot exhaust the stack.
  TTreeNode* CategoryNode(const std::string& key) {
    if (const auto it = categoryNodes_.find(key); it != categoryNodes_.end()) return it->second;
    // Example: C's parent is B, B's is A, A has none: the loop collects [C, B, A] and stops at A
    // with parent null, and the last loop places A at the top, B under A, C under B. Were A's
    // parent C instead, C is on the chain, so A goes under the file's node with B and C below it.
    std::vector<std::string> chain{key};
    std::unordered_set<std::string> onChain{key};
    TTreeNode* parent = nullptr;
    for (;;) {
      const auto [f, c] = categories_.at(chain.back());
      const TCategory& cat = T(f).admx.categories[c];
      if (cat.parentCategory.empty()) break;
      std::string parentKey;
      const bool known = ResolveRef(f, cat.parentCategory, &parentKey) && categories_.count(parentKey);
      // An unknown prefix, an unknown category or a loop back into the chain ends the walk at the
      // node of the file of the category whose parent failed.
      if (!known || onChain.count(parentKey)) {
        WarnOnce(Where(f, cat.line) + "category " + cat.name + ": parent category " + cat.parentCategory +
                 (known ? " leads back to itself" : " not found") + "; placed under " + T(f).shortName);
        parent = FileNode(f);
        break;
      }
      // An ancestor placed by an earlier call ends the walk; only the chain below it is placed.
      if (const auto it = categoryNodes_.find(parentKey); it != categoryNodes_.end()) {
        parent = it->second;
        break;
      }
      chain.push_back(parentKey);
      onChain.insert(parentKey);
    }
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) parent = PlaceCategory(*it, parent);
    return parent;
  }

  // caption, or caption with " (2)", " (3)" ... cut to fit, so that no
  // sibling has it.
  std::string UniqueCaption(TTreeNode* parent, std::string caption) {
    constexpr std::size_t kCapacity = decltype(TRegItem::Theme)::kCapacity;
    caption = caption.substr(0, kCapacity);
    if (!tree_.FindChildByCaption(parent, caption)) return caption;
    // The counter is kept per parent address and cut caption. Example: "Foo" taken, n starts at 2,
    // "Foo (2)" is free and 3 is stored, so the next "Foo" under that parent starts at " (3)"
    // instead of retrying taken numbers.
    const std::string counterKey = std::to_string(reinterpret_cast<std::uintptr_t>(parent)) + '\n' + caption;
    int& n = nextSuffix_[counterKey];
    for (n = std::max(n, 2);; ++n) {
      const std::string suffix = " (" + std::to_string(n) + ")";
      // Cut so caption and suffix together fit the capacity; blanks left at the cut go before the
      // suffix is added.
      std::string candidate = caption.substr(0, kCapacity - suffix.size());
      while (!candidate.empty() && candidate.back() == ' ') candidate.pop_back();
      candidate += suffix;
      if (!tree_.FindChildByCaption(parent, candidate)) {
        ++n;
        return candidate;
      }
    }
  }

  // noValue counts the policy under skippedNoValue, otherwise under skippedFaulty; each skip adds
  // one line to skipped.
  void Skip(std::size_t f, const TPolicy& p, const std::string& why, bool noValue = false) {
    (noValue ? result_.skippedNoValue : result_.skippedFaulty)++;
    result_.skipped.push_back(Where(f, p.line) + "policy " + p.name + ": " + why);
  }

  // The text of the supported-on definition p refers to; empty (with a
  // warning) when it cannot be found.
  std::string SupportedOnText(std::size_t f, const TPolicy& p) {
    // No reference means no text and no warning.
    if (p.supportedOn.empty()) return {};
    std::string key, text;
    const auto it = ResolveRef(f, p.supportedOn, &key) ? supportedOn_.find(key) : supportedOn_.end();
    if (it != supportedOn_.end()) {
      const auto [df, d] = it->second;
      if (ResolveString(df, T(df).admx.supportedOn[d].displayName, &text)) return text;
    }
    // The warning carries no line, so a definition missing for many policies of one file is
    // reported once.
    WarnOnce(Where(f, 0) + "supported-on definition " + p.supportedOn + " not found; its text is left out");
    return {};
  }

  TTreeNode* PolicyParent(std::size_t f, const TPolicy& p) {
    std::string key;
    // A policy with no category, an unknown prefix or a category never placed goes under the file
    // node; the warning has no line, so it comes once per file and category reference.
    if (!p.parentCategory.empty() && ResolveRef(f, p.parentCategory, &key))
      if (const auto it = categoryNodes_.find(key); it != categoryNodes_.end()) return it->second;
    WarnOnce(Where(f, 0) + "category " + (p.parentCategory.empty() ? std::string("(none)") : p.parentCategory) +
             " not found; its policies are placed under " + T(f).shortName);
    return FileNode(f);
  }

  // The key and value name in the ANSI code page, when they fit the record
  // and the code page carries them: a cut or changed name would show and
  // change another value than the policy's.
  bool Location(std::size_t f, const TPolicy& p, const TPolicySetting& s, std::string* key,
                std::string* valueName) {
    *key = Utf8ToAnsi(s.key);
    *valueName = Utf8ToAnsi(s.valueName);
    std::string why;
    // The size tests compare ANSI bytes with the record fields' capacities, and the round trip
    // back to UTF-8 catches characters the code page lacks or replaces. These warnings name the
    // policy's line and do not pass through WarnOnce.
    if (key->empty()) why = "no registry key";
    else if (key->size() > decltype(TRegItem::Key)::kCapacity) why = "key longer than 150 characters";
    else if (valueName->size() > decltype(TRegItem::Parameter)::kCapacity) why = "value name longer than 50 characters";
    else if (AnsiToUtf8(*key) != s.key || AnsiToUtf8(*valueName) != s.valueName)
      why = "key or value name not in the code page " + AnsiCodePageName();
    if (why.empty()) return true;
    result_.warnings.push_back(Where(f, p.line) + "policy " + p.name + ": value " + s.key + "\\" + s.valueName +
                               " left out: " + why);
    return false;
  }

  void ImportPolicy(std::size_t f, const TPolicy& p) {
    // Counts every policy, whether imported or skipped.
    ++result_.policiesRead;
    if (!p.fault.empty()) return Skip(f, p, p.fault);
    const TTemplate& t = T(f);
    std::string display, explanation;
    if (!ResolveString(f, p.displayName, &display))
      return Skip(f, p, "string " + p.displayName + " not found in " + t.adml.fileName);
    if (!p.explainText.empty() && !ResolveString(f, p.explainText, &explanation))
      return Skip(f, p, "string " + p.explainText + " not found in " + t.adml.fileName);
    static const std::unordered_map<std::string, std::string> kNoLabels;
    const std::unordered_map<std::string, std::string>* labels = &kNoLabels;
    // Labels are looked up only for a policy with elements; without them each element's id serves
    // as its label.
    if (!p.presentation.empty() && !p.elements.empty()) {
      const auto it = t.adml.presentations.find(ReferenceId(p.presentation, "presentation"));
      if (it == t.adml.presentations.end())
        return Skip(f, p, "presentation " + p.presentation + " not found in " + t.adml.fileName);
      labels = &it->second;
    }
    std::vector<TPolicySetting> settings;
    std::string fault;
    const TStringResolver resolve = [&](const std::string& ref, std::string* text) {
      return ResolveString(f, ref, text);
    };
    if (!CollectPolicySettings(p, *labels, resolve, settings, &fault)) return Skip(f, p, fault);
    // Counted in skippedNoValue, not as faulty.
    if (settings.empty()) return Skip(f, p, "sets no registry value", true);

    const std::string supported = SupportedOnText(f, p);
    TTreeNode* parent = PolicyParent(f, p);
    std::vector<const char*> roots;
    // Machine gives HKEY_LOCAL_MACHINE only, User HKEY_CURRENT_USER only, Both each in turn.
    if (p.policyClass != TPolicyClass::User) roots.push_back(kMachineRoot);
    if (p.policyClass != TPolicyClass::Machine) roots.push_back(kUserRoot);
    const std::string name = display.empty() ? p.name : display;
    std::size_t written = 0;
    for (const TPolicySetting& s : settings) {
      std::string key, valueName;
      if (!Location(f, p, s, &key, &valueName)) continue;
      // The label is added only when the policy sets more than one value, so "Name: Label" tells
      // its entries apart.
      const std::string caption = CaptionText(settings.size() > 1 && !s.label.empty() ? name + ": " + s.label : name);
      const std::string comment = ComposeComment(explanation, s.facts, supported);
      for (const char* root : roots) {
        auto item = std::make_unique<TRegItem>();
        // For a Both policy the two roots' entries share one caption under one parent, so the
        // second gets a suffix: "Name" and "Name (2)".
        item->Theme = UniqueCaption(parent, caption.empty() ? CaptionText(p.name) : caption);
        item->Version = Version();
        item->RootKey = root;
        item->Key = key;
        item->Parameter = valueName;
        item->Kind = s.kind;
        item->SetComment(comment);
        tree_.AddSubItem(parent, item);
        ++written;
      }
    }
    // Reached when Location rejected every value; counted as faulty, though each value already has
    // its warning.
    if (!written) return Skip(f, p, "none of its values can be kept");
    result_.entriesWritten += written;
    ++result_.policiesImported;
  }

  const TImportOptions& options_;
  TDataTree& tree_;
  TImportResult& result_;
  // unique_ptr keeps each template at one address as the vector grows.
  std::vector<std::unique_ptr<TTemplate>> templates_;
  // Keys are namespace + '\n' + name.
  std::unordered_map<std::string, std::pair<std::size_t, std::size_t>> categories_, supportedOn_;
  // Category key to its node, filled by PlaceCategory.
  std::unordered_map<std::string, TTreeNode*> categoryNodes_;
  // File index to its fallback node, made by FileNode.
  std::unordered_map<std::size_t, TTreeNode*> fileNodes_;
  // Parent address, newline and caption to the next suffix number to try.
  std::unordered_map<std::string, int> nextSuffix_;
  // Every warning text given so far, for WarnOnce.
  std::unordered_set<std::string> warned_;
};

std::string BaseName(const std::string& name) { return std::filesystem::path(name).filename().string(); }

// Reads both documents of one template; false with *error.
bool ReadTemplate(TTemplate& t, std::string* error) {
  // The .adml is read only after the .admx reads well; *error holds the first failure's message.
  return ReadAdmx(t.admxSource, t.admx, error) && ReadAdml(t.admlSource, t.adml, error);
}

// The result is taken by value and returned with its error and counts; the tree is cleared so a
// failed import leaves nothing of the templates read before.
TImportResult Fail(TDataTree& tree, TImportResult result) {
  tree.Clear();
  result.ok = false;
  return result;
}

}  // namespace

TImportResult ImportPolicyTemplates(const std::vector<std::string>& inputs, const TImportOptions& options,
                                    TDataTree& tree) {
  TImportResult result;
  tree.Clear();
  std::vector<std::string> files;
  // Any failure from here on aborts the whole import, including the files already added.
  if (!FindAdmxFiles(inputs, files, &result.error)) return Fail(tree, result);
  TImporter importer(options, tree, result);
  for (const std::string& file : files) {
    auto t = std::make_unique<TTemplate>();
    t->shortName = BaseName(file);
    if (!t->admxSource.Load(file, file, &result.error)) return Fail(tree, result);
    // Empty when no .adml of that language is found beside the file.
    const std::string adml = FindAdmlFile(file, options.language);
    if (adml.empty()) {
      result.error = file + ": no " + options.language + "/" + std::filesystem::path(file).stem().string() +
                     ".adml beside it (the template's texts in that language)";
      return Fail(tree, result);
    }
    if (!t->admlSource.Load(adml, adml, &result.error) || !ReadTemplate(*t, &result.error))
      return Fail(tree, result);
    importer.Add(std::move(t));
  }
  // Build runs once, after every template is added.
  importer.Build();
  result.ok = true;
  return result;
}

TImportResult ImportPolicyTexts(const std::vector<TTemplateText>& texts, const TImportOptions& options,
                                TDataTree& tree) {
  TImportResult result;
  tree.Clear();
  TImporter importer(options, tree, result);
  for (const TTemplateText& text : texts) {
    auto t = std::make_unique<TTemplate>();
    t->shortName = BaseName(text.admxName);
    // As above, but each text pairs its own .admx and .adml, so no .adml is looked for.
    if (!t->admxSource.Parse(text.admx, text.admxName, &result.error) ||
        !t->admlSource.Parse(text.adml, text.admlName, &result.error) || !ReadTemplate(*t, &result.error))
      return Fail(tree, result);
    importer.Add(std::move(t));
  }
  importer.Build();
  result.ok = true;
  return result;
}

}  // namespace hv::policy
