#include "study/ClipProbe.h"

#include <QDeadlineTimer>
#include <QFileInfo>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/error.h>
#include <libavutil/log.h>
#include <libavutil/mathematics.h>
}

static_assert(ClipProbe::kNoTime == AV_NOPTS_VALUE);

namespace {
QString errorText(int code) {
    if (code == AVERROR_EXIT)
        return QStringLiteral("The clip could not be read in time");
    char buf[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, buf, sizeof buf);
    return QString::fromUtf8(buf);
}

// FFmpeg asks between reads whether to give up.
int timeIsUp(void* deadline) {
    return static_cast<const QDeadlineTimer*>(deadline)->hasExpired() ? 1 : 0;
}
} // namespace

std::optional<qint64> ClipProbe::pictureMs(qint64 pts, qint64 dts, int timeBaseNum,
                                           int timeBaseDen) {
    const qint64 t = pts != kNoTime ? pts : dts;
    if (t == kNoTime || timeBaseNum <= 0 || timeBaseDen <= 0)
        return std::nullopt;
    const qint64 ms = av_rescale_q(t, AVRational{timeBaseNum, timeBaseDen}, AVRational{1, 1000});
    if (ms == kNoTime) // what FFmpeg gives when the result does not fit
        return std::nullopt;
    return ms;
}

QString ClipProbe::check(const QString& path, QList<Picture>* pictures, int timeLimitMs) {
    // A FIFO or a device would block the open itself; a huge file would be
    // read whole.
    const QFileInfo info(path);
    if (!info.isFile())
        return QStringLiteral("The clip is not a regular file");
    if (info.size() > kMaxBytes)
        return QStringLiteral("The clip is larger than %1 MB").arg(kMaxBytes / (1024 * 1024));

    av_log_set_level(AV_LOG_QUIET);
    QDeadlineTimer deadline(timeLimitMs);
    AVFormatContext* ctx = avformat_alloc_context();
    if (!ctx)
        return errorText(AVERROR(ENOMEM));
    ctx->interrupt_callback = {timeIsUp, &deadline};
    // On failure the context is freed and set to null.
    int rc = avformat_open_input(&ctx, QFile::encodeName(path).constData(), nullptr, nullptr);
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
        while ((rc = av_read_frame(ctx, pkt)) >= 0) {
            if (pkt->stream_index == video) {
                if (const auto ms = pictureMs(pkt->pts, pkt->dts, tb.num, tb.den))
                    pictures->append(
                        {*ms, QByteArray(reinterpret_cast<const char*>(pkt->data), pkt->size)});
            }
            av_packet_unref(pkt);
            if (deadline.hasExpired()) {
                rc = AVERROR_EXIT;
                break;
            }
        }
        av_packet_free(&pkt);
        if (rc == AVERROR_EXIT) {
            error = errorText(rc);
            pictures->clear();
        }
    }
    avformat_close_input(&ctx);
    return error;
}
