#include "engine/Analytics.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <fstream>

namespace tessera
{

JsonlEventSink::JsonlEventSink(std::string path)
    : m_path(std::move(path))
{
}

void JsonlEventSink::TrackEvent(const std::string& name)
{
    double seconds = std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
    std::ofstream out(m_path, std::ios::app);
    out << nlohmann::json{{"time", seconds}, {"name", name}}.dump() << '\n';
}

} // namespace tessera
