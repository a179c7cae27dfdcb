#include "xfoil/settings_store.h"

namespace velmora {

namespace {
CSettingsStore* g_store = nullptr;
}

CSettingsStore* CurrentSettingsStore()
{
    return g_store;
}

CSettingsStore* SetSettingsStore(CSettingsStore* store)
{
    CSettingsStore* previous = g_store;
    g_store = store;
    return previous;
}

}  // namespace velmora
