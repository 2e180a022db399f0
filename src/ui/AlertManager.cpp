/*
 * Fills the alert box and switches it between busy and dismissible; each part is looked up on its
 * own, so an unset reference skips only that part.
 */
#include "ui/AlertManager.h"

#include "platform/ui/UiLabel.h"

void AlertManager::ShowAlert(const std::string& title, const std::string& message, bool loading) {
    if (BasicModal* modal = alertModal.Get()) modal->Show();
    if (UiLabel* label = alertTitleLabel.Get()) {
        label->text = title;
        // An empty title hides the label's object as well.
        label->Owner().SetActive(!title.empty());
    }
    if (UiLabel* label = alertMessageLabel.Get()) label->text = message;
    if (GameObject* busy = loadingObj.Get()) busy->SetActive(loading);
    if (GameObject* dismiss = dismissBtn.Get()) dismiss->SetActive(!loading);
}

void AlertManager::DismissAlert() {
    if (BasicModal* modal = alertModal.Get()) modal->Hide();
}
