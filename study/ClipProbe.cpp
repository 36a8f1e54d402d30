#include "study/ClipProbe.h"

extern "C" {
#include <libavcodec/avcodec.h>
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

QString ClipProbe::check(const QString& path, QList<Picture>* pictures) {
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
    const int video =
        error.isEmpty() ? av_find_best_stream(ctx, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0) : -1;
    if (pictures && video >= 0 && ctx->streams[video]->codecpar->codec_id == AV_CODEC_ID_MJPEG) {
        const AVRational tb = ctx->streams[video]->time_base;
        AVPacket* pkt = av_packet_alloc();
        while (av_read_frame(ctx, pkt) >= 0) {
            if (pkt->stream_index == video) {
                const qint64 pts = pkt->pts == AV_NOPTS_VALUE ? pkt->dts : pkt->pts;
                pictures->append({qint64(pts * 1000 * tb.num / tb.den),
                                  QByteArray(reinterpret_cast<const char*>(pkt->data), pkt->size)});
            }
            av_packet_unref(pkt);
        }
        av_packet_free(&pkt);
    }
    avformat_close_input(&ctx);
    return error;
}
