#include "WBFFmpeg.h"

#include <dlfcn.h>
#include <mutex>

namespace {

WBFFmpeg gFunctions;
bool gLoaded = false;
QString gError;

// Dependencies first, each made global so that the next one finds it.
constexpr const char* kLibraries[] = {"libavutil.so.57", "libswresample.so.4", "libavcodec.so.59",
                                      "libavformat.so.59"};

void loadOnce()
{
    for (const char* library : kLibraries) {
        if (!dlopen(library, RTLD_NOW | RTLD_GLOBAL)) {
            gError = QString::fromLocal8Bit(dlerror());
            return;
        }
    }
    bool complete = true;
#define WB_FFMPEG_RESOLVE(name)                                                                    \
    gFunctions.name = reinterpret_cast<decltype(gFunctions.name)>(dlsym(RTLD_DEFAULT, #name));     \
    if (!gFunctions.name) {                                                                        \
        gError = QStringLiteral("FFmpeg has no function " #name);                                  \
        complete = false;                                                                          \
    }
    WB_FFMPEG_FUNCTIONS(WB_FFMPEG_RESOLVE)
#undef WB_FFMPEG_RESOLVE
    if (!complete)
        return;
    // The encoder reports its statistics on close; only errors belong in the log.
    gFunctions.av_log_set_level(AV_LOG_ERROR);
    gLoaded = true;
}

std::once_flag gOnce;

} // namespace

bool WBFFmpeg::load(QString* error)
{
    std::call_once(gOnce, loadOnce);
    if (!gLoaded && error)
        *error = gError;
    return gLoaded;
}

QString WBFFmpeg::errorText(int code)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    gFunctions.av_strerror(code, text, sizeof text);
    return QString::fromUtf8(text);
}

const WBFFmpeg& WBFFmpeg::functions()
{
    return gFunctions;
}
