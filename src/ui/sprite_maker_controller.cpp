/*
 * Runs the sprite maker from the main window and answers its questions from the live widgets. A
 * click on the make button passes this object to MakeSprites as the host, whose overrides read the
 * boxes, the age and the node tags and switch the button. No setting is cached here: an override
 * reads the window at the moment it is called.
 */
#include "ui/sprite_maker_controller.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidgetItem>

#include "ui/frm_main.h"
#include "ui/frm_select_dir.h"
#include "ui_frm_main.h"

namespace kav {

SpriteMakerController::SpriteMakerController(frmMain& window, const AppState& state, LogSink& log,
                                             PlatformServices& services, std::function<void(QDialog&)> runModal)
    : window_(window), state_(state), log_(log), services_(services), runModal_(std::move(runModal)) {
  Ui::frmMain* ui = window_.ui();
  // The lambda drops the report, which only a direct caller can use.
  connect(ui->cmdMakeSprites, &QPushButton::clicked, this, [this] { cmdMakeSprites_Click(); });
  connect(ui->cmdBrowse, &QPushButton::clicked, this, &SpriteMakerController::cmdBrowse_Click);
}

SpriteMakerReport SpriteMakerController::cmdMakeSprites_Click() {
  const SpriteMakerEnvironment environment{log_, services_, window_.DrawProgress()};
  return MakeSprites(state_, window_.GetCanvas(), *this, environment);
}

void SpriteMakerController::cmdBrowse_Click() {
  frmSelectDir browser(log_, &window_);
  browser.bDontDetectC3 = true;
  runModal_(browser);
  // An empty sDirectory leaves the path already in the box untouched.
  if (!browser.sDirectory.isEmpty()) window_.ui()->txtGenPath->setText(browser.sDirectory);
}

bool SpriteMakerController::DontRotate() { return window_.ui()->chkDontRotate->isChecked(); }

bool SpriteMakerController::NoSave() { return window_.ui()->chkNoSave->isChecked(); }

std::string SpriteMakerController::OutputFolder() { return window_.ui()->txtGenPath->text().toStdString(); }

int32_t SpriteMakerController::AgeCode() { return window_.ReadGlobalSettings().Age; }

std::vector<std::string> SpriteMakerController::NodeTags() {
  std::vector<std::string> tags;
  // One tag per node, in the order NodesInAddOrder gives them; a node without data under the role
  // still adds an empty string.
  for (QTreeWidgetItem* node : window_.NodesInAddOrder()) {
    tags.push_back(node->data(0, frmMain::kNodeTagRole).toString().toStdString());
  }
  return tags;
}

void SpriteMakerController::EnableMakeButton(bool enabled) { window_.ui()->cmdMakeSprites->setEnabled(enabled); }

}  // namespace kav
