#include "DiaryDialogs.h"

#include <vector>

namespace resources {

std::span<const platform::DialogTemplate> DiaryEditorTemplates() {
    static const std::vector<platform::DialogTemplate> all = {};
    return all;
}

} // namespace resources
