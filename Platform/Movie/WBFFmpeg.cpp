#include "WBFFmpeg.h"

#include "WBLoadedLibraries.h"

namespace {

WBFFmpeg gFunctions;

bool fill(QString* error)
{
    WBFFmpeg& table = gFunctions;
    const char* missing = nullptr;
    WB_FFMPEG_FUNCTIONS(WB_LOADED_FUNCTION)
    if (missing) {
        *error = QStringLiteral("FFmpeg has no function %1").arg(QLatin1String(missing));
        return false;
    }
    // The encoder reports its statistics on close; only errors belong in the log.
    table.av_log_set_level(AV_LOG_ERROR);
    return true;
}

// Dependencies first.
WBLoadedLibraries gLibraries({"libavutil.so.57", "libswresample.so.4", "libavcodec.so.59",
                              "libavformat.so.59"},
                             fill);

} // namespace

bool WBFFmpeg::load(QString* error)
{
    return gLibraries.load(error);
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
