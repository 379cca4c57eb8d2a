#include "links/Transport.h"
