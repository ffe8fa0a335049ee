// Affine transforms: x' = a·x + c·y + tx, y' = b·x + d·y + ty.
#pragma once

#include "coregraphics/cg_geometry.h"

VOQ_EXPORT CGAffineTransform CGAffineTransformMake(CGFloat a, CGFloat b, CGFloat c, CGFloat d,
                                                   CGFloat tx, CGFloat ty);
VOQ_EXPORT CGAffineTransform CGAffineTransformMakeTranslation(CGFloat tx, CGFloat ty);
VOQ_EXPORT CGAffineTransform CGAffineTransformMakeScale(CGFloat sx, CGFloat sy);
VOQ_EXPORT CGAffineTransform CGAffineTransformMakeRotation(CGFloat angle);  // radians
VOQ_EXPORT bool CGAffineTransformIsIdentity(CGAffineTransform t);
VOQ_EXPORT bool CGAffineTransformEqualToTransform(CGAffineTransform a, CGAffineTransform b);
// t1 followed by t2.
VOQ_EXPORT CGAffineTransform CGAffineTransformConcat(CGAffineTransform t1, CGAffineTransform t2);
// The translation, scale or rotation applied before t.
VOQ_EXPORT CGAffineTransform CGAffineTransformTranslate(CGAffineTransform t, CGFloat tx,
                                                        CGFloat ty);
VOQ_EXPORT CGAffineTransform CGAffineTransformScale(CGAffineTransform t, CGFloat sx, CGFloat sy);
VOQ_EXPORT CGAffineTransform CGAffineTransformRotate(CGAffineTransform t, CGFloat angle);
// t itself when it cannot be inverted.
VOQ_EXPORT CGAffineTransform CGAffineTransformInvert(CGAffineTransform t);
VOQ_EXPORT CGPoint CGPointApplyAffineTransform(CGPoint p, CGAffineTransform t);
VOQ_EXPORT CGSize CGSizeApplyAffineTransform(CGSize s, CGAffineTransform t);
// The bounding box of the transformed rectangle.
VOQ_EXPORT CGRect CGRectApplyAffineTransform(CGRect r, CGAffineTransform t);
