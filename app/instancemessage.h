#pragma once

#include "app/commandline.h"
#include "app/instancelock.h"

#include <QByteArray>
#include <QStringList>
#include <optional>

// The message a second start sends to the first instance: a 32-bit little-endian length, then
// the arguments (program path first) as UTF-16LE, each followed by one NUL (written by
// instance::EncodeArguments and instance::FrameMessage).
using instance::kMaxForwardPayload;

// The switches of a payload: one NUL-ended string is a command-line text, several are an
// argument list. Nothing for a payload over kMaxForwardPayload, of odd length or without a final NUL.
// `waits` says whether the start waits for its job's end (an argument list only).
std::optional<SwitchTable> DecodeForwardPayload(const QByteArray& payload, bool* waits = nullptr);
