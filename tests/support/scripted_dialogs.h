/*
 * Each dialog call first records what it was asked in the public logs, then takes its answer from
 * the front of the matching queue, so the test must queue answers in the order the code under test
 * asks. An empty queue adds a test failure and returns the cancelled form of that dialog's answer,
 * so the code under test goes on and the test can still look at what was shown. Message boxes with
 * only an Ok button need no queued answer.
 */
#pragma once
// TDialogs for tests: records every box and answers from queues the test
// fills. A dialog asked with an empty queue fails the test.
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "platform/dialogs.h"

namespace hv::test {

struct ShownMessage {
  TMsgKind kind;
  std::string text;
  TMsgButtons buttons;
};

class TScriptedDialogs : public TDialogs {
 public:
  std::deque<TMsgResult> answers;  // for boxes with a question; Ok boxes answer themselves
  std::deque<std::optional<std::string>> fileAnswers;
  std::deque<std::optional<std::string>> folderAnswers;
  std::deque<std::optional<std::string>> passwordAnswers;
  std::deque<std::vector<std::string>> filesAnswers;       // several files at once; empty = cancelled
  std::deque<std::optional<std::size_t>> choiceAnswers;    // an index into the items offered

  // Every box, Ok-only ones included, in the order shown.
  std::vector<ShownMessage> messages;
  // Options of every OpenFile, SaveFile and OpenFiles call, in call order.
  std::vector<TFileDialogOptions> fileDialogs;
  int passwordPrompts = 0;
  std::string passwordPromptText;  // the last prompt's caption and label, as "caption|label"
  struct Choice {
    std::vector<std::string> items;
    std::size_t current;
  };
  std::vector<Choice> choices;  // every choice offered

  // The message is recorded before any answer is taken. An Ok box returns Ok without touching
  // answers, while a question with nothing queued counts as a failure and comes back as Cancel.
  TMsgResult MessageBox(TMsgKind kind, const std::string& text, TMsgButtons buttons,
                        const std::string& = {}) override {
    messages.push_back({kind, text, buttons});
    if (buttons == TMsgButtons::Ok) return TMsgResult::Ok;
    if (answers.empty()) {
      ADD_FAILURE() << "unexpected question: " << text;
      return TMsgResult::Cancel;
    }
    const TMsgResult r = answers.front();
    answers.pop_front();
    return r;
  }
  std::optional<std::string> OpenFile(const TFileDialogOptions& o) override { return NextFile(o); }
  std::optional<std::string> SaveFile(const TFileDialogOptions& o) override { return NextFile(o); }
  std::vector<std::string> OpenFiles(const TFileDialogOptions& o) override {
    fileDialogs.push_back(o);
    if (filesAnswers.empty()) {
      ADD_FAILURE() << "unexpected file dialog for several files";
      return {};
    }
    auto r = filesAnswers.front();
    filesAnswers.pop_front();
    return r;
  }
  std::optional<std::size_t> ChooseItem(const std::string&, const std::string&, const std::vector<std::string>& items,
                                        std::size_t current) override {
    // The offer is recorded before the queue is checked, so an unexpected choice still shows in
    // choices.
    choices.push_back({items, current});
    if (choiceAnswers.empty()) {
      ADD_FAILURE() << "unexpected choice";
      return std::nullopt;
    }
    auto r = choiceAnswers.front();
    choiceAnswers.pop_front();
    return r;
  }
  std::optional<std::string> SelectFolder(const std::string&, const std::string&) override {
    return Next(folderAnswers, "folder dialog");
  }
  std::optional<std::string> AskPassword(const std::string& caption, const std::string& prompt) override {
    ++passwordPrompts;
    passwordPromptText = caption + "|" + prompt;
    return Next(passwordAnswers, "password prompt");
  }

  // When no box has been shown this returns an empty static string, so a test can compare the last
  // text without checking the size of messages first.
  const std::string& LastText() const {
    static const std::string kNone;
    return messages.empty() ? kNone : messages.back().text;
  }

 private:
  std::optional<std::string> NextFile(const TFileDialogOptions& o) {
    fileDialogs.push_back(o);
    return Next(fileAnswers, "file dialog");
  }
  // Shared by the file, folder and password dialogs. A queued nullopt stands for the user
  // cancelling. An empty queue also yields nullopt, but it adds a failure as well.
  static std::optional<std::string> Next(std::deque<std::optional<std::string>>& q, const char* what) {
    if (q.empty()) {
      ADD_FAILURE() << "unexpected " << what;
      return std::nullopt;
    }
    auto r = q.front();
    q.pop_front();
    return r;
  }
};

}  // namespace hv::test
