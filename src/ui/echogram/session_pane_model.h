#pragma once
// The echogram pane's view of the application core.

#include "ui/echogram/echogram_pane_model.h"

namespace kavrel {

class KavrelSession;

class SessionPaneModel : public EchogramPaneModel {
public:
    explicit SessionPaneModel(const KavrelSession& session) : session_(session) {}
    EchogramPaneValues PaneValues() const override;

private:
    const KavrelSession& session_;
};

}  // namespace kavrel
