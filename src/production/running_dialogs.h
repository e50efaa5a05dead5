#pragma once

namespace production {

// Lets the running-work screen open its defect and downtime dialogs (its defect-count touch and
// its "비가동 등록" button).
void registerRunningDialogs();

} // namespace production
