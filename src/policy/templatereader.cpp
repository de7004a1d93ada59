/*
 * Reads .admx and .adml DOM trees into TAdmx and TAdml, matching elements by local name so
 * namespace prefixes do not matter, and keeping attribute values as unparsed text. Only a wrong
 * root element, or an .admx without a target namespace, fails a whole file; problems inside one
 * policy go into that policy's fault. ReadValue, ReadList and ReadElement share one fault string,
 * and each loop stops reading once it is set.
 */
#include "policy/templatereader.h"

#include <string_view>

namespace hv::policy {
namespace {

// Calls f for each child element, with its local name.
template <class F>
void ForEachElement(pugi::xml_node node, F f) {
  for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling())
    if (child.type() == pugi::node_element) f(child, LocalName(child));
}

// An absent attribute gives an empty string, as pugixml returns "" for a null attribute's value.
std::string Attr(pugi::xml_node node, const char* name) { return node.attribute(name).value(); }

bool IsTrue(pugi::xml_node node, const char* name) {
  const std::string_view v = node.attribute(name).value();
  // Only "true" and "1" count; an absent attribute or any other text is false.
  return v == "true" || v == "1";
}

// The value element inside <enabledValue>, <value>, <trueValue> and the like.
bool ReadValue(pugi::xml_node holder, TPolicyValue& value, std::string* fault) {
  bool found = false;
  ForEachElement(holder, [&](pugi::xml_node v, std::string_view name) {
    // Only the first child element is the value; later ones are ignored.
    if (found) return;
    found = true;
    if (name == "decimal") value = {TPolicyValue::Decimal, Attr(v, "value")};
    else if (name == "longDecimal") value = {TPolicyValue::LongDecimal, Attr(v, "value")};
    else if (name == "string") value = {TPolicyValue::String, v.child_value()};
    else if (name == "delete") value = {TPolicyValue::Delete, {}};
    else *fault = "unknown value <" + std::string(name) + ">";
  });
  if (!found && fault->empty()) *fault = "<" + std::string(LocalName(holder)) + "> holds no value";
  // The result reflects the shared fault, so it is also false when a fault was set before this
  // call.
  return fault->empty();
}

void ReadList(pugi::xml_node list, TValueList& out, std::string* fault) {
  out.defaultKey = Attr(list, "defaultKey");
  ForEachElement(list, [&](pugi::xml_node item, std::string_view name) {
    // Non-item children are skipped, and no item is read after a fault; an item whose value failed
    // is still appended.
    if (name != "item" || !fault->empty()) return;
    TListItem li;
    li.key = Attr(item, "key");
    li.valueName = Attr(item, "valueName");
    // An item without <value> keeps the default TPolicyValue.
    if (pugi::xml_node value = ChildNamed(item, "value")) ReadValue(value, li.value, fault);
    out.items.push_back(std::move(li));
  });
}

bool ElementKind(std::string_view name, TElementKind& kind) {
  static const std::pair<std::string_view, TElementKind> kKinds[] = {
      {"boolean", TElementKind::Boolean}, {"decimal", TElementKind::Decimal},
      {"longDecimal", TElementKind::LongDecimal}, {"text", TElementKind::Text},
      {"multiText", TElementKind::MultiText}, {"enum", TElementKind::Enum},
      {"list", TElementKind::List}};
  // Names compare case-sensitively; a kind not in the table makes ReadElement set a fault.
  for (const auto& [n, k] : kKinds)
    if (n == name) {
      kind = k;
      return true;
    }
  return false;
}

void ReadElement(pugi::xml_node node, std::string_view name, TElement& e, std::string* fault) {
  // On an unknown kind the other fields stay default; ReadPolicy still appends the element, and
  // the fault stops the rest of the policy from being read.
  if (!ElementKind(name, e.kind)) {
    *fault = "unknown element <" + std::string(name) + ">";
    return;
  }
  e.id = Attr(node, "id");
  e.key = Attr(node, "key");
  e.valueName = Attr(node, "valueName");
  e.storeAsText = IsTrue(node, "storeAsText");
  e.expandable = IsTrue(node, "expandable");
  e.explicitValue = IsTrue(node, "explicitValue");
  e.additive = IsTrue(node, "additive");
  e.minValue = Attr(node, "minValue");
  e.maxValue = Attr(node, "maxValue");
  e.maxLength = Attr(node, "maxLength");
  e.valuePrefix = Attr(node, "valuePrefix");
  if (e.id.empty()) {
    *fault = "an element <" + std::string(name) + "> has no id";
    return;
  }
  ForEachElement(node, [&](pugi::xml_node child, std::string_view part) {
    if (!fault->empty()) return;
    if (part == "trueValue") ReadValue(child, e.trueValue, fault);
    else if (part == "falseValue") ReadValue(child, e.falseValue, fault);
    else if (part == "trueList") ReadList(child, e.trueList, fault);
    else if (part == "falseList") ReadList(child, e.falseList, fault);
    else if (part == "item" && e.kind == TElementKind::Enum) {
      TEnumItem item;
      item.displayName = Attr(child, "displayName");
      if (pugi::xml_node value = ChildNamed(child, "value")) ReadValue(value, item.value, fault);
      else *fault = "an item of enum " + e.id + " has no value";
      if (pugi::xml_node list = ChildNamed(child, "valueList")) ReadList(list, item.valueList, fault);
      e.items.push_back(std::move(item));
    }
  });
}

void ReadPolicy(const TXmlSource& source, pugi::xml_node node, TPolicy& p) {
  p.line = source.LineOf(node);
  p.name = Attr(node, "name");
  p.displayName = Attr(node, "displayName");
  p.explainText = Attr(node, "explainText");
  p.presentation = Attr(node, "presentation");
  p.key = Attr(node, "key");
  p.valueName = Attr(node, "valueName");
  const std::string_view cls = node.attribute("class").value();
  if (cls == "Machine") p.policyClass = TPolicyClass::Machine;
  else if (cls == "User") p.policyClass = TPolicyClass::User;
  else if (cls == "Both") p.policyClass = TPolicyClass::Both;
  else p.fault = cls.empty() ? "no class" : "unknown class \"" + std::string(cls) + "\"";
  // A missing name, checked after the class, overwrites a class fault.
  if (p.name.empty()) p.fault = "a policy without a name";
  // Faults of the policy's children gather here and are copied at the end only when no class or
  // name fault was found.
  std::string fault;
  ForEachElement(node, [&](pugi::xml_node child, std::string_view name) {
    if (!fault.empty()) return;
    if (name == "parentCategory") p.parentCategory = Attr(child, "ref");
    else if (name == "supportedOn") p.supportedOn = Attr(child, "ref");
    else if (name == "enabledValue") ReadValue(child, p.enabledValue, &fault);
    else if (name == "disabledValue") ReadValue(child, p.disabledValue, &fault);
    else if (name == "enabledList") ReadList(child, p.enabledList, &fault);
    else if (name == "disabledList") ReadList(child, p.disabledList, &fault);
    else if (name == "elements") {
      ForEachElement(child, [&](pugi::xml_node el, std::string_view kind) {
        if (!fault.empty()) return;
        TElement e;
        ReadElement(el, kind, e, &fault);
        // The element is kept even when reading it set the fault.
        p.elements.push_back(std::move(e));
      });
    }
  });
  if (p.fault.empty()) p.fault = fault;
}

}  // namespace

bool ReadAdmx(const TXmlSource& source, TAdmx& admx, std::string* error) {
  const pugi::xml_node root = source.Root();
  admx.fileName = source.Name();
  // The root is matched by local name, so a prefixed root element is accepted.
  if (LocalName(root) != "policyDefinitions") {
    *error = source.Where(root) + "not a policy definitions file (its root element is <" +
             std::string(LocalName(root)) + ">)";
    return false;
  }
  if (pugi::xml_node ns = ChildNamed(root, "policyNamespaces")) {
    ForEachElement(ns, [&](pugi::xml_node n, std::string_view name) {
      if (name == "target") {
        // With several <target> elements the last one wins.
        admx.targetPrefix = Attr(n, "prefix");
        admx.targetNamespace = Attr(n, "namespace");
      } else if (name == "using") {
        admx.usings.emplace_back(Attr(n, "prefix"), Attr(n, "namespace"));
      }
    });
  }
  // Without it no category or policy is read.
  if (admx.targetNamespace.empty()) {
    *error = source.Where(root) + "no <target> namespace in <policyNamespaces>";
    return false;
  }
  if (pugi::xml_node supported = ChildNamed(root, "supportedOn"))
    if (pugi::xml_node defs = ChildNamed(supported, "definitions"))
      ForEachElement(defs, [&](pugi::xml_node d, std::string_view name) {
        // Definitions are stored as given, even without a name.
        if (name == "definition") admx.supportedOn.push_back({Attr(d, "name"), Attr(d, "displayName")});
      });
  if (pugi::xml_node categories = ChildNamed(root, "categories"))
    ForEachElement(categories, [&](pugi::xml_node c, std::string_view name) {
      if (name != "category") return;
      TCategory cat;
      cat.line = source.LineOf(c);
      cat.name = Attr(c, "name");
      cat.displayName = Attr(c, "displayName");
      cat.explainText = Attr(c, "explainText");
      if (pugi::xml_node parent = ChildNamed(c, "parentCategory")) cat.parentCategory = Attr(parent, "ref");
      admx.categories.push_back(std::move(cat));
    });
  if (pugi::xml_node policies = ChildNamed(root, "policies"))
    ForEachElement(policies, [&](pugi::xml_node p, std::string_view name) {
      if (name != "policy") return;
      // The policy is added before it is read, so one with a fault stays in the list and carries
      // its fault.
      admx.policies.emplace_back();
      ReadPolicy(source, p, admx.policies.back());
    });
  return true;
}

bool ReadAdml(const TXmlSource& source, TAdml& adml, std::string* error) {
  const pugi::xml_node root = source.Root();
  adml.fileName = source.Name();
  if (LocalName(root) != "policyDefinitionResources") {
    *error = source.Where(root) + "not a policy resources file (its root element is <" +
             std::string(LocalName(root)) + ">)";
    return false;
  }
  const pugi::xml_node resources = ChildNamed(root, "resources");
  // A missing <resources> gives a null node, whose children are null too, so the file reads as
  // having no strings and still succeeds.
  if (pugi::xml_node table = ChildNamed(resources, "stringTable"))
    ForEachElement(table, [&](pugi::xml_node s, std::string_view name) {
      // emplace keeps the first string of a repeated id.
      if (name == "string") adml.strings.emplace(Attr(s, "id"), s.child_value());
    });
  if (pugi::xml_node table = ChildNamed(resources, "presentationTable"))
    ForEachElement(table, [&](pugi::xml_node pres, std::string_view name) {
      if (name != "presentation") return;
      // operator[] makes an entry even for a presentation without labelled controls; a repeated id
      // merges into the same map.
      auto& labels = adml.presentations[Attr(pres, "id")];
      ForEachElement(pres, [&](pugi::xml_node control, std::string_view) {
        const std::string refId = Attr(control, "refId");
        if (refId.empty()) return;
        // A text box or combo box names itself in <label>; the others in their text.
        const pugi::xml_node label = ChildNamed(control, "label");
        // emplace keeps the first label given for a refId.
        labels.emplace(refId, label ? label.child_value() : control.child_value());
      });
    });
  return true;
}

}  // namespace hv::policy
