#include "render/settings_record.h"

SaveData g_saveData{};
