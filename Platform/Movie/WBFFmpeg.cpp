#include "WBFFmpeg.h"

#include "WBLoadedLibraries.h"

// Dependencies first.
WB_DEFINE_LOADED_TABLE(WBFFmpeg, WB_FFMPEG_FUNCTIONS, "FFmpeg", Global, "libavutil.so.57",
                       "libswresample.so.4", "libavcodec.so.59", "libavformat.so.59")

bool WBFFmpeg::load(QString* error)
{
    if (!gWBFFmpegLibraries.load(error))
        return false;
    // The encoder reports its statistics on close; only errors belong in the log.
    gWBFFmpeg.av_log_set_level(AV_LOG_ERROR);
    return true;
}

QString WBFFmpeg::errorText(int code)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    gWBFFmpeg.av_strerror(code, text, sizeof text);
    return QString::fromUtf8(text);
}
