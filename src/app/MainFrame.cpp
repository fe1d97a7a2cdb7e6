#include "app/MainFrame.h"

#include <QMenu>
#include <memory>

#include "platform/FrameworkIds.h"
#include "platform/Resources.h"
#include "platform/View.h"
#include "res/Resource.h"

using namespace kestrelle::platform;
using namespace kestrelle::res;

CMainFrame::CMainFrame(QWidget* parent) : CMainFrameBase(parent) {
    setWindowTitle(LoadResString(IDS_MAINFRAME_TITLE));
    setWindowIcon(LoadResIcon(IDI_APPLICATION_ICON));
    resize(960, 680);
}

CMainFrame::~CMainFrame() = default;

bool CMainFrame::Create() {
    Config config;
    config.menuId = IDR_MAINFRAME;
    config.acceleratorsId = IDR_ACCELERATORS;
    config.toolbarId = IDR_TOOLBAR;
    config.indicators = {ID_INDICATOR_ITEMS, ID_INDICATOR_CAPS, ID_INDICATOR_NUM, ID_INDICATOR_SCRL};
    config.paneWidths = {{ID_INDICATOR_ITEMS, kItemsPaneWidth}};
    // The widest count a profile is likely to reach shows whole.
    config.paneSamples = {{ID_INDICATOR_ITEMS, LoadResString(IDS_ITEM_COUNT).replace(QStringLiteral("%d"), "100000")}};
    // The arrow beside Password to Clipboard: menu 129, Edit > Copy.
    config.dropDowns = {{ID_ITEM_PASSWORD_TO_CLIPBOARD, {IDR_KESTRELLE_TYPE, {1, 1}}}};
    const bool created = CMainFrameBase::Create(config);
    const int itemsPane = PaneIndexOf(ID_INDICATOR_ITEMS);
    if (itemsPane >= 0) SetPaneText(itemsPane, QString());
    return created;
}
