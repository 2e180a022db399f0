#pragma once
#include "core/Singleton.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "ui/BasicModal.h"

#include <string>
#include <string_view>

class UiLabel;

// Shows the generic alert box, and pop-up windows made on demand from their templates.
class AlertManager : public Singleton<AlertManager> {
public:
    Ref<BasicModal> alertModal;       // authored
    Ref<UiLabel> alertTitleLabel;     // authored
    Ref<UiLabel> alertMessageLabel;   // authored
    Ref<GameObject> loadingObj;       // authored: shown instead of the dismiss button
    Ref<GameObject> dismissBtn;       // authored

    void ShowAlert(const std::string& title, const std::string& message, bool loading);
    void DismissAlert();

    // A new instance of the modal template at `path`, as a child of this object, shown. Nothing is
    // cached: templates shown this way destroy themselves on hide.
    template <typename T>
    T* ShowModal(std::string_view path) {
        Log::Info("Show modal {}", path);
        GameObject* object = GetEngine().Instantiate(path, &Owner());
        T* modal = object ? object->GetComponent<T>() : nullptr;
        if (!modal) {
            Log::Error("template '{}' holds no modal of the asked type", path);
            return nullptr;
        }
        modal->Show();
        return modal;
    }
};
