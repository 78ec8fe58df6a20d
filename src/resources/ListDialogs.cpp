#include "DiaryDialogs.h"

#include <vector>

namespace resources {

std::span<const platform::DialogTemplate> DiaryListTemplates() {
    static const std::vector<platform::DialogTemplate> all = {};
    return all;
}

} // namespace resources
