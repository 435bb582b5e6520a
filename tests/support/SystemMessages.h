// The rows of platform/ole/system-messages.tsv: the system's texts that the
// OLE layer's table is made from. The tests read the same file, in the
// repository, so that a text is written down once.
#pragma once

#include "platform/ole/OleAutomation.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace testhost {

struct SystemMessageRow {
    DWORD code;
    std::string name;
    std::string text;  // without the line break FormatMessage adds
};

// Every row; the running test fails (it is never skipped) when the file
// cannot be read or a row is malformed.
inline std::vector<SystemMessageRow> SystemMessageRows() {
    std::vector<SystemMessageRow> rows;
    std::ifstream table(SLIDEREMOTE_SYSTEM_MESSAGES);
    EXPECT_TRUE(table.is_open()) << "cannot read " << SLIDEREMOTE_SYSTEM_MESSAGES;
    std::string line;
    std::getline(table, line);  // the heading
    while (std::getline(table, line)) {
        if (line.empty()) continue;
        const std::size_t firstTab = line.find('\t');
        const std::size_t secondTab = firstTab == std::string::npos ? firstTab : line.find('\t', firstTab + 1);
        if (secondTab == std::string::npos || line.compare(0, 2, "0x") != 0) {
            ADD_FAILURE() << "not a row: " << line;
            continue;
        }
        rows.push_back({static_cast<DWORD>(std::strtoul(line.substr(0, firstTab).c_str(), nullptr, 16)),
                        line.substr(firstTab + 1, secondTab - firstTab - 1), line.substr(secondTab + 1)});
    }
    EXPECT_FALSE(rows.empty()) << SLIDEREMOTE_SYSTEM_MESSAGES << " has no rows";
    return rows;
}

}  // namespace testhost
