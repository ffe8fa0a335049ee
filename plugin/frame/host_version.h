// What the plug-in learnt about its host at entry, set once by REALPluginMain and never
// changed afterwards.
#pragma once

#include <cstdint>

namespace voq {

// The host version (2012.0, 2013.04, ...); 0.0 when the host reports none.
double rbversion();
// The class-record version in use: 9 to 13.
int32_t CurrentREALControlVersion();

// The record version for a host version: 13 from 2013.04 on, 12 from 2013.03, 11 from
// 2013.0, 10 from 2012.0, 9 below.
int32_t RecordVersionForHost(double hostVersion);

// Set by the entry only.
void setHostVersion(double hostVersion);

}  // namespace voq
