#pragma once
// The headers of the POSIX calls the core makes (platform/Posix.h): on a POSIX system, the system's
// own.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <unistd.h>
