/*
 * Support contact, web location and notice text for the product, next to the program-file and
 * version headers.
 */
#pragma once

#include "platform/programfiles.h"
#include "version.h"

// The product's addresses, kept in one place.
inline constexpr char kSupportMail[] = "support@vextrane.example";
inline constexpr char kWebSiteHost[] = "www.vextrane.example";
inline constexpr char kWebSitePrefix[] = "https://";
inline constexpr char kNoticeLine1[] = "Copyright (C) 2026 Kestrelworks";
inline constexpr char kNoticeLine2[] = "All rights reserved.";
