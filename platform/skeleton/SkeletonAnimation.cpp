#include "skeleton/SkeletonAnimation.h"
