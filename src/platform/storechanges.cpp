#include "platform/storechanges.h"

#include <map>
#include <vector>

namespace dorvel::platform {

namespace {
struct Listeners {
    std::map<int, std::function<void()>> byId;
    int next = 1;
};
Listeners &listeners()
{
    static Listeners l;
    return l;
}
} // namespace

int subscribeStoreChanges(std::function<void()> listener)
{
    Listeners &l = listeners();
    const int id = l.next++;
    l.byId.emplace(id, std::move(listener));
    return id;
}

void unsubscribeStoreChanges(int id)
{
    listeners().byId.erase(id);
}

void announceStoreChanged(int except)
{
    // A listener may unsubscribe others (a window closing): take the ids first and
    // call only those still subscribed.
    std::vector<int> ids;
    for (const auto &[id, fn] : listeners().byId)
        if (id != except)
            ids.push_back(id);
    for (int id : ids) {
        auto it = listeners().byId.find(id);
        if (it != listeners().byId.end())
            it->second();
    }
}

} // namespace dorvel::platform
