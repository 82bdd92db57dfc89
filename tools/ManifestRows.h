#pragma once

#include <jansson.h>

#include <fstream>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace placeholders {

/// Reads the text of a manifest: a JSON array whose rows `readRow(row, name, reading)` turns into
/// rows (nothing for an unusable one, whose problems it adds to `reading`). A row whose path
/// repeats an earlier row's is refused. Every fault is one line in `reading.problems`.
template <typename Row, typename Reading, typename ReadRow>
std::vector<Row> readManifestRows(const std::string& text, const std::string& sourceName, const std::string& rowsAre,
                                  Reading& reading, ReadRow readRow) {
    std::vector<std::string>& problems = reading.problems;
    std::vector<Row> rows;
    json_error_t error;
    std::unique_ptr<json_t, decltype(&json_decref)> root(json_loadb(text.data(), text.size(), 0, &error), json_decref);
    if (!root) {
        problems.push_back(sourceName + ":" + std::to_string(error.line) + ":" + std::to_string(error.column) + ": " +
                           error.text);
        return rows;
    }
    if (!json_is_array(root.get())) {
        problems.push_back(sourceName + ": must be an array of " + rowsAre);
        return rows;
    }
    std::set<std::string> paths;
    for (std::size_t index = 0; index < json_array_size(root.get()); ++index) {
        const std::string name = sourceName + " row " + std::to_string(index + 1);
        std::optional<Row> row = readRow(json_array_get(root.get(), index), name, reading);
        if (!row) continue;
        if (!paths.insert(row->path).second) {
            problems.push_back(name + ": \"" + row->path + "\" is already in an earlier row");
            continue;
        }
        rows.push_back(std::move(*row));
    }
    return rows;
}

/// The whole text of a manifest file, or nothing (with a problem line) when it cannot be read.
inline std::optional<std::string> readManifestText(const std::string& manifestPath, std::vector<std::string>& problems) {
    std::ifstream file(manifestPath, std::ios::binary);
    if (!file) {
        problems.push_back(manifestPath + ": cannot be read");
        return std::nullopt;
    }
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

}  // namespace placeholders
