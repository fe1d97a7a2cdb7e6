#pragma once
// Commands by number, routed along a chain of targets.
//
// Every object that can act on commands (application, main frame, child
// frame, document, view) is a CCommandTarget. It maps command numbers to
// handlers and to update rules in its constructor:
//
//     MapCommand(ID_ITEM_ADD, [this] { OnAdd(); });
//     MapUpdate(ID_ITEM_DELETE, [this](CCommandUpdate& u) { u.Enable(HasSelection()); });
//
// A command travels the route of the place it starts from: the active view,
// its document, its child frame, the main frame, the application (see
// BuildRoute()). The first target with a handler runs it.
//
// Update rules decide how a menu item, toolbar button or context-menu entry
// looks: the first rule on the route wins; when there is no rule anywhere but
// some target has a handler, the command is enabled; with neither it is
// disabled in menus and toolbars (context menus keep the entry enabled).
#include <QString>
#include <functional>
#include <map>
#include <vector>

namespace kestrelle::platform {

// What an update rule sets for one command.
class CCommandUpdate {
public:
    explicit CCommandUpdate(int id) : m_id(id) {}
    int Id() const { return m_id; }
    void Enable(bool on = true) {
        m_enabled = on;
        m_enableSet = true;
    }
    void SetCheck(bool on = true) {
        m_checked = on;
        m_checkSet = true;
    }
    void SetText(const QString& text) {
        m_text = text;
        m_textSet = true;
    }

    bool IsEnabled() const { return m_enabled; }
    bool IsChecked() const { return m_checked; }
    bool EnableWasSet() const { return m_enableSet; }
    bool CheckWasSet() const { return m_checkSet; }
    bool TextWasSet() const { return m_textSet; }
    const QString& Text() const { return m_text; }

private:
    int m_id;
    bool m_enabled = true;
    bool m_checked = false;
    bool m_enableSet = false;
    bool m_checkSet = false;
    bool m_textSet = false;
    QString m_text;
};

class CCommandTarget {
public:
    using Handler = std::function<void()>;
    using RangeHandler = std::function<void(int id)>;
    using UpdateRule = std::function<void(CCommandUpdate&)>;

    CCommandTarget() = default;
    virtual ~CCommandTarget() = default;
    CCommandTarget(const CCommandTarget&) = delete;
    CCommandTarget& operator=(const CCommandTarget&) = delete;

    void MapCommand(int id, Handler handler);
    void MapCommandRange(int first, int last, RangeHandler handler);
    void MapUpdate(int id, UpdateRule rule);
    void MapUpdateRange(int first, int last, UpdateRule rule);

    bool HasOwnCommand(int id) const;
    bool HasOwnUpdate(int id) const;
    // Runs this target's own handler; false when it has none.
    bool RunOwnCommand(int id);
    // Runs this target's own rule; false when it has none.
    bool RunOwnUpdate(CCommandUpdate& update);

    // The targets a command starting here visits, in order (this first).
    // Overridden to append the next targets (a view adds its document...).
    virtual void BuildRoute(std::vector<CCommandTarget*>& route);

    // Sends a command along this target's route. Returns true when a handler
    // ran. Does not look at update rules (see ExecuteCommand for that).
    bool RouteCommand(int id);
    // Runs the update rules along this target's route. Returns true when a
    // rule or a handler was found (then update says enabled/checked), false
    // when nobody on the route knows the command.
    bool RouteUpdate(CCommandUpdate& update);
    // What a menu or key does: ask the update rules first and run the command
    // only when it is enabled. Returns true when a handler ran.
    bool ExecuteCommand(int id);

private:
    struct Range {
        int first, last;
        RangeHandler handler;
    };
    struct RangeRule {
        int first, last;
        UpdateRule rule;
    };
    std::map<int, Handler> m_commands;
    std::vector<Range> m_commandRanges;
    std::map<int, UpdateRule> m_updates;
    std::vector<RangeRule> m_updateRanges;
};

}  // namespace kestrelle::platform
