/*
 * Finds who acts on a command number by asking the targets of a route in turn. BuildRoute collects
 * the targets, RouteCommand runs the first handler found, and RouteUpdate fills a CCommandUpdate
 * from the first rule found. ExecuteCommand joins the two, so a command that is disabled or
 * unknown on the route does not reach a handler through it.
 */
#include "platform/CommandRouting.h"

#include <algorithm>

namespace kestrelle::platform {

void CCommandTarget::MapCommand(int id, Handler handler) { m_commands[id] = std::move(handler); }

void CCommandTarget::MapCommandRange(int first, int last, RangeHandler handler) {
    // Ranges include both ends and are searched in the order they were mapped: with 100 to 109
    // mapped before 105 to 120, the first handler gets 107. A single-number mapping is tried
    // before the ranges.
    m_commandRanges.push_back({first, last, std::move(handler)});
}

void CCommandTarget::MapUpdate(int id, UpdateRule rule) { m_updates[id] = std::move(rule); }

void CCommandTarget::MapUpdateRange(int first, int last, UpdateRule rule) {
    m_updateRanges.push_back({first, last, std::move(rule)});
}

bool CCommandTarget::HasOwnCommand(int id) const {
    if (m_commands.count(id)) return true;
    return std::any_of(m_commandRanges.begin(), m_commandRanges.end(),
                       [id](const Range& r) { return id >= r.first && id <= r.last; });
}

bool CCommandTarget::HasOwnUpdate(int id) const {
    if (m_updates.count(id)) return true;
    return std::any_of(m_updateRanges.begin(), m_updateRanges.end(),
                       [id](const RangeRule& r) { return id >= r.first && id <= r.last; });
}

bool CCommandTarget::RunOwnCommand(int id) {
    if (auto it = m_commands.find(id); it != m_commands.end()) {
        // A copy: the handler may close (and so schedule the deletion of) its target.
        Handler handler = it->second;
        handler();
        return true;
    }
    for (const Range& r : m_commandRanges) {
        if (id >= r.first && id <= r.last) {
            RangeHandler handler = r.handler;
            handler(id);
            return true;
        }
    }
    return false;
}

bool CCommandTarget::RunOwnUpdate(CCommandUpdate& update) {
    if (auto it = m_updates.find(update.Id()); it != m_updates.end()) {
        it->second(update);
        return true;
    }
    for (const RangeRule& r : m_updateRanges) {
        if (update.Id() >= r.first && update.Id() <= r.last) {
            r.rule(update);
            return true;
        }
    }
    return false;
}

void CCommandTarget::BuildRoute(std::vector<CCommandTarget*>& route) { route.push_back(this); }

bool CCommandTarget::RouteCommand(int id) {
    std::vector<CCommandTarget*> route;
    BuildRoute(route);
    for (CCommandTarget* target : route) {
        // The search ends at the first target with a handler, and no later entry of the route is
        // touched after it ran, since the handler may have closed some of them.
        if (target && target->HasOwnCommand(id)) return target->RunOwnCommand(id);
    }
    return false;
}

bool CCommandTarget::RouteUpdate(CCommandUpdate& update) {
    std::vector<CCommandTarget*> route;
    BuildRoute(route);
    // A rule anywhere on the route decides before any handler is considered,
    // so a frame can rule on a command a view handles.
    for (CCommandTarget* target : route) {
        if (target && target->RunOwnUpdate(update)) return true;
    }
    for (CCommandTarget* target : route) {
        if (target && target->HasOwnCommand(update.Id())) {
            update.Enable(true);
            return true;
        }
    }
    return false;
}

bool CCommandTarget::ExecuteCommand(int id) {
    CCommandUpdate update(id);
    // A fresh update starts enabled, so a rule that only sets a check mark still lets the command
    // run; it is stopped by Enable(false) or when the route has neither rule nor handler.
    if (!RouteUpdate(update) || !update.IsEnabled()) return false;
    return RouteCommand(id);
}

}  // namespace kestrelle::platform
