#pragma once

#include <functional>
#include <juce_graphics/juce_graphics.h>
#include <vector>

// Game pages of the gallery: each writes one "<name>.png". A file registers its pages with a
// static RegisterGalleryPage, so a new painter adds a file here and touches nothing else.
struct GalleryGamePage
{
    const char* name;
    std::function<juce::Image()> paint;
};

std::vector<GalleryGamePage>& galleryGamePages();

struct RegisterGalleryPage
{
    RegisterGalleryPage (const char* name, std::function<juce::Image()> paint)
    {
        galleryGamePages().push_back ({ name, std::move (paint) });
    }
};
