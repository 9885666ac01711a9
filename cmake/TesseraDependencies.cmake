# The system libraries the engine and game link against. Imported targets are visible only in the folder that
# finds them and below, so a project that builds the game as its subfolder (./bench, the fuzz targets) includes
# this too.
find_package(Threads REQUIRED)
find_package(PkgConfig REQUIRED)
find_package(SQLite3 REQUIRED)
find_package(CURL REQUIRED)
find_package(OpenAL REQUIRED)
find_package(nlohmann_json REQUIRED)
# Downloaded pictures are decoded with the system's hardened decoders.
find_package(PNG REQUIRED)
find_package(JPEG REQUIRED)
find_package(GIF REQUIRED)
