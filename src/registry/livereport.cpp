/*
 * Walks a catalogue tree in pre-order and runs the shared entry inspector on a copy of each
 * non-category entry. It gathers what the view then shows into a report that counts entries by
 * live state. The report is rendered as a single UTF-8 HTML page and written through a safe file
 * writer. The inspector keeps one view, so each entry's fields must be read from it right after
 * that entry's refresh. In the page, a category header row is written each time an entry's
 * category text differs from the previous entry's, so a category may head more than one run of
 * rows.
 */
#include "registry/livereport.h"

#include "platform/codepage.h"
#include "platform/safefile.h"

namespace hv {
namespace {

// Climbs from the parent to the top and puts each caption in front, so an entry under Root > Sub
// gets "Root\Sub". A node with no parent gets the empty text.
std::string CategoryOf(const TTreeNode* node) {
  std::string path;
  for (const TTreeNode* up = node->Parent(); up; up = up->Parent())
    path = path.empty() ? up->Caption() : up->Caption() + "\\" + path;
  return path;
}

// ANSI text made safe for the page: UTF-8, with markup characters escaped.
std::string Html(std::string_view ansi) {
  // The text is converted before escaping. The escaped characters are all ASCII, so the bytes of
  // multi-byte UTF-8 sequences pass through unchanged.
  const std::string utf8 = AnsiToUtf8(ansi);
  std::string out;
  out.reserve(utf8.size());
  for (const char c : utf8) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out += c;
    }
  }
  return out;
}

// The returned class is shared by the row and the matching badge colours. Neither, and any value
// outside the enum, falls through to "none".
const char* StateClass(TLiveState state) {
  switch (state) {
    case TLiveState::ValueSet: return "set";
    case TLiveState::KeyOnly: return "key";
    case TLiveState::Neither: break;
  }
  return "none";
}

constexpr const char* kStyle = R"(<style>
body{font-family:system-ui,-apple-system,"Segoe UI",sans-serif;margin:2em auto;max-width:72em;padding:0 1em;color:#1d2430;background:#fbfcfd}
h1{font-size:1.6em;margin-bottom:.3em}
.summary{display:flex;gap:.8em;flex-wrap:wrap;margin:0 0 1.5em}
.badge{padding:.35em .8em;border-radius:1em;font-weight:600;border:1px solid transparent}
.badge.all{background:#e8ecf2}
.badge.set{background:#dff3e4;border-color:#9bd3aa;color:#14532d}
.badge.key{background:#fff4d6;border-color:#eccf7a;color:#6b4e00}
.badge.none{background:#eef0f3;border-color:#cdd3db;color:#4a5361}
table{border-collapse:collapse;width:100%;font-size:.92em;table-layout:fixed}
th{text-align:left;background:#2f3b4c;color:#fff;padding:.5em .6em;position:sticky;top:0}
td{padding:.45em .6em;border-bottom:1px solid #e1e5ea;vertical-align:top}
tr.category td{background:#eef2f7;font-weight:700;color:#2f3b4c;padding-top:.8em}
td.caption{font-weight:600}
td{overflow-wrap:anywhere}
td.location,td.value{font-family:ui-monospace,"DejaVu Sans Mono",monospace;font-size:.92em}
tr.set td.state{color:#14532d}
tr.key td.state{color:#6b4e00}
tr.none td.state{color:#6b7380}
td.comment{color:#3d4654}
.error{color:#a11d1d;display:block}
</style>
)";

}  // namespace

TLiveReport CollectLiveReport(const TDataTree& tree, TEntryInspector& inspector) {
  TLiveReport report;
  for (const TTreeNode* node = tree.First(); node; node = tree.NextInPreOrder(node)) {
    const TRegItem* item = node->Item();
    if (!item || item->RootKey.empty()) continue;  // a category
    // A copy takes the live Kind; the catalogue stays as it was.
    TRegItem copy = *item;
    TLiveEntry entry;
    // A registry error raised while reading a String or Integer value is kept with the entry
    // instead of ending the report. The view keeps whatever the inspection had set before the
    // throw.
    try {
      inspector.Refresh(&copy);
    } catch (const ERegistryException& e) {
      entry.error = e.what();
    }
    // This is read only after the refresh, because each entry's inspection overwrites the single
    // view.
    const TEntryViewState& v = inspector.View();
    entry.category = CategoryOf(node);
    entry.caption = node->Caption();
    // Location and comment come from the unchanged catalogue record; only status, type, value and
    // hex come from the view.
    entry.rootKey = item->RootKey.str();
    entry.key = item->Key.str();
    entry.parameter = item->Parameter.str();
    entry.status = v.Status;
    entry.type = v.TypeCaption;
    entry.value = v.Value;
    entry.hex = v.Hex;
    entry.comment = item->Comment();
    // The enabled delete commands carry what the inspection found. DeleteParameter is enabled only
    // when the parameter exists, and DeleteSubkey once the key opened. So an existing key without
    // the parameter gives KeyOnly.
    entry.state = v.Commands.DeleteParameter ? TLiveState::ValueSet
                  : v.Commands.DeleteSubkey  ? TLiveState::KeyOnly
                                             : TLiveState::Neither;
    // Exactly one counter is incremented per entry, so the three sum to entries.size(), which the
    // first badge shows.
    ++(entry.state == TLiveState::ValueSet ? report.valueSet
       : entry.state == TLiveState::KeyOnly ? report.keyOnly
                                            : report.neither);
    report.entries.push_back(std::move(entry));
  }
  return report;
}

std::string LiveReportPage(const TLiveReport& report, const std::function<std::string(int)>& messageText) {
  // Every pack text passes through Html, so a translation that contains markup characters cannot
  // break the page.
  auto text = [&](int k) { return Html(messageText(k)); };
  std::string page = "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>" + text(kMsgLiveTitle) +
                     "</title>\n" + kStyle + "</head>\n<body>\n<h1>" + text(kMsgLiveTitle) + "</h1>\n";
  page += "<p class=\"summary\">";
  page += "<span class=\"badge all\">" + std::to_string(report.entries.size()) + " " + text(kMsgLiveEntries) + "</span>";
  page += "<span class=\"badge set\">" + std::to_string(report.valueSet) + " " + text(kMsgLiveValueSet) + "</span>";
  page += "<span class=\"badge key\">" + std::to_string(report.keyOnly) + " " + text(kMsgLiveKeyOnly) + "</span>";
  page += "<span class=\"badge none\">" + std::to_string(report.neither) + " " + text(kMsgLiveNeither) + "</span>";
  page += "</p>\n<table>\n<colgroup><col style=\"width:15%\"><col style=\"width:27%\"><col style=\"width:13%\">"
          "<col style=\"width:8%\"><col style=\"width:12%\"><col></colgroup>\n<thead><tr><th></th><th>" + text(kMsgLiveLocation) + "</th><th>" + text(kMsgLiveStatus) +
          "</th><th>" + text(kMsgLiveType) + "</th><th>" + text(kMsgLiveValue) + "</th><th>" +
          text(kMsgLiveComment) + "</th></tr></thead>\n<tbody>\n";
  // Points at the previous entry's category, which stays valid because report is const and not
  // resized while the page is built.
  const std::string* category = nullptr;
  for (const TLiveEntry& e : report.entries) {
    if (!category || *category != e.category) {
      category = &e.category;
      page += "<tr class=\"category\"><td colspan=\"6\">" + Html(e.category) + "</td></tr>\n";
    }
    // Example: HKEY_CURRENT_USER, Software\A and P give "HKEY_CURRENT_USER\Software\A : P". An
    // empty parameter drops the " : " part.
    const std::string location = e.rootKey + "\\" + e.key + (e.parameter.empty() ? "" : " : " + e.parameter);
    page += std::string("<tr class=\"") + StateClass(e.state) + "\"><td class=\"caption\">" + Html(e.caption) +
            "</td><td class=\"location\">" + Html(location) + "</td><td class=\"state\">" + Html(e.status);
    // The error goes inside the status cell, as a block span below the status text.
    if (!e.error.empty()) page += "<span class=\"error\">" + Html(e.error) + "</span>";
    // The hex flag becomes a second class, "hex", on the value cell.
    page += "</td><td>" + Html(e.type) + "</td><td class=\"value" + (e.hex ? " hex" : "") + "\">" + Html(e.value) + "</td><td class=\"comment\">" +
            Html(e.comment) + "</td></tr>\n";
  }
  page += "</tbody>\n</table>\n</body>\n</html>\n";
  return page;
}

TFileResult WriteLiveReport(const TLiveReport& report, const std::function<std::string(int)>& messageText,
                            const std::string& fileName) {
  TSafeFileWriter out;
  // Open, Write and Commit short-circuit. The first failure skips the rest, and its error text is
  // returned with WriteFailed; otherwise a default TFileResult is returned.
  if (!out.Open(fileName) || !out.Write(LiveReportPage(report, messageText)) || !out.Commit())
    return {TFileStatus::WriteFailed, out.Error()};
  return {};
}

}  // namespace hv
