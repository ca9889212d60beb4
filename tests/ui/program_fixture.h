// The whole window program for widget tests: a MainController on a temporary program folder and
// game folder, with an in-memory settings store and fake platform services.
#pragma once

#include <QDialog>
#include <QPushButton>
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/settings_store.h"
#include "support/fakes.h"
#include "support/temp_dir.h"
#include "ui/frm_c3dir.h"
#include "ui/frm_main.h"
#include "ui/main_controller.h"

namespace kavtest {

// The whole program on a temporary program folder, a game folder and an in-memory settings
// store. The game-folder dialog is answered by `answers`, one per showing: a folder text to
// confirm with Ok, or nothing to cancel.
struct Program {
  explicit Program(kav::StartupOptions options = {}) {
    game.MakeDir("Body Data");
    game.MakeDir("Images");
    kavtest::CopyShippedDataFiles(programFolder.path());
    if (options.defaultC3Dir.empty()) options.defaultC3Dir = (nowhere.path() / "Creatures 3").string();
    controller = std::make_unique<kav::MainController>(programFolder.path(), options, store, services);
    controller->RunModal = [this](QDialog& dialog) {
      auto* c3 = qobject_cast<kav::frmC3Dir*>(&dialog);
      ASSERT_NE(c3, nullptr) << "only the game-folder dialog is expected";
      ++dialogShown;
      std::optional<std::string> answer;
      if (!answers.empty()) {
        answer = answers.front();
        answers.erase(answers.begin());
      }
      if (answer) c3->SetFolderText(QString::fromStdString(*answer));
      c3->findChild<QPushButton*>(answer ? "cmdOk" : "cmdCancel")->click();
    };
  }
  kav::frmMain& Main() { return controller->MainWindow(); }
  template <class T>
  T* Control(const char* name) { return Main().findChild<T*>(name); }
  std::string LogText() const { return ReadWholeFile(programFolder.path() / "kavelstrum.log"); }

  TempDir programFolder, game, nowhere;
  kav::MemorySettingsStore store;
  FakeServices services;
  std::vector<std::optional<std::string>> answers;
  int dialogShown = 0;
  std::unique_ptr<kav::MainController> controller;
};

}  // namespace kavtest
