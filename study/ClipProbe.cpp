#include "study/ClipProbe.h"

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/error.h>
#include <libavutil/log.h>
}

namespace {
QString errorText(int code) {
    char buf[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, buf, sizeof buf);
    return QString::fromUtf8(buf);
}
} // namespace

QString ClipProbe::check(const QString& path) {
    av_log_set_level(AV_LOG_QUIET);
    AVFormatContext* ctx = nullptr;
    int rc = avformat_open_input(&ctx, path.toUtf8().constData(), nullptr, nullptr);
    if (rc < 0)
        return errorText(rc);
    rc = avformat_find_stream_info(ctx, nullptr);
    QString error;
    if (rc < 0)
        error = errorText(rc);
    else if (ctx->nb_streams == 0)
        error = QStringLiteral("The clip holds no sound and no picture");
    avformat_close_input(&ctx);
    return error;
}
