// The picker's control points as tests/desktop/picker_points prints them
// ("copy_x=60 copy_y=140" lines of shell assignments), for the C++ tests that
// drive the real program, so that no test types a control's place in.
//   PickerPoints("copy_x=60 copy_y=140\nlands=0\n").at("copy") -> {60, 140}
// Names without both an _x and a _y value are left out.
#pragma once

#include <charconv>
#include <map>
#include <sstream>
#include <string>

namespace picker_points {

struct Point {
    int x = -1, y = -1;
};

inline std::map<std::string, Point> PickerPoints(const std::string& printed)
{
    std::map<std::string, int> values;
    std::istringstream words(printed);
    for (std::string word; words >> word;) {
        const auto equals = word.find('=');
        int value = 0;
        if (equals == std::string::npos ||
            std::from_chars(word.data() + equals + 1, word.data() + word.size(), value).ec != std::errc())
            continue;
        values[word.substr(0, equals)] = value;
    }
    std::map<std::string, Point> points;
    for (const auto& [name, x] : values) {
        if (!name.ends_with("_x"))
            continue;
        const std::string stem = name.substr(0, name.size() - 2);
        if (const auto y = values.find(stem + "_y"); y != values.end())
            points[stem] = {x, y->second};
    }
    return points;
}

}  // namespace picker_points
