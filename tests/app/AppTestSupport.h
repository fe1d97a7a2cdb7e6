#pragma once
// Pieces shared by the tests of the application object.
#include <QString>
#include <vector>

#include "../doc/DocFixture.h"
#include "../doc/ProfileTestSupport.h"
#include "app/KestrelleApp.h"
#include "app/MainFrame.h"
#include "doc/KestrelleDoc.h"
#include "platform/TestSeams.h"

namespace app_tests {

// Through a started application: a new profile "Saved" (master password
// "pw") with the items, saved to path and closed again. Empty when a step
// failed, else the path.
inline QString SaveNewProfile(CKestrelleApp& app, const QString& path, const std::vector<ItemTexts>& items) {
    profile_tests::AnswerNewProfile("Saved", "pw");
    app.OnFileNew();
    auto* document = qobject_cast<CKestrelleDoc*>(app.MainFrameWindow()->ActiveDocument());
    if (!document) return QString();
    AddItems(document, items);
    kestrelle::platform::testing::QueueFileDialogAnswer(path);
    if (!document->DoFileSave()) return QString();
    app.CloseAllDocuments();
    profile_tests::Settle();
    return path;
}

}  // namespace app_tests
