// Binds the "Sprite maker" page of the main window to the sprite maker: "..." chooses the output
// folder in the directory browser (without the game folder test), "Make" runs a series on the
// main canvas with the drawing progress bar, and the page's check boxes, the folder box, the age
// list and the part tree are what the run reads as it goes.
#pragma once

#include <QObject>
#include <functional>

#include "core/app_state.h"
#include "core/services.h"
#include "output/sprite_maker.h"

class QDialog;

namespace kav {

class frmMain;

class SpriteMakerController : public QObject, public SpriteMakerHost {
  Q_OBJECT
 public:
  // `runModal` shows a dialog modally (tests answer it instead of a user).
  SpriteMakerController(frmMain& window, const AppState& state, LogSink& log, PlatformServices& services,
                        std::function<void(QDialog&)> runModal);

  // "Make" on the page: one run of the sprite maker.
  SpriteMakerReport cmdMakeSprites_Click();
  // "..." on the page: the folder chooser; a chosen folder goes into the path box.
  void cmdBrowse_Click();

  // SpriteMakerHost
  bool DontRotate() override;
  bool NoSave() override;
  std::string OutputFolder() override;
  int32_t AgeCode() override;
  std::vector<std::string> NodeTags() override;
  void EnableMakeButton(bool enabled) override;

 private:
  frmMain& window_;
  const AppState& state_;
  LogSink& log_;
  PlatformServices& services_;
  std::function<void(QDialog&)> runModal_;
};

}  // namespace kav
