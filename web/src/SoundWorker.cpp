// The browser game's sound worker: synthesises every clip away from the page's thread, where it would hold the
// page for a while just after the game's first frame, and sends them back packed.
#include "scene/SoundBank.h"
#include "web/src/SoundParcel.h"

#include <emscripten/emscripten.h>

extern "C"
{
    EMSCRIPTEN_KEEPALIVE void tessera_synthesise_sound(char* /*request*/, int /*size*/)
    {
        std::vector<char> parcel = tessera::web::PackSoundClips(tessera::MakeSoundClips());
        emscripten_worker_respond(parcel.data(), static_cast<int>(parcel.size()));
    }
}
