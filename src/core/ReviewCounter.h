#pragma once

// Marks on hGameControl::m_nReviewCount, which counts started games.
namespace review {

// The counter waits at these for the review prompt.
constexpr int kFirstPrompt = 49;
constexpr int kSecondPrompt = 79;

// Between these it paces the interstitials; it never goes higher.
constexpr int kAdsStart = 80;
constexpr int kAdDue = 82;

} // namespace review
