/*
 * Provides the phone's touch page: one fixed HTML and script template written for a 320 x 480
 * frame, rewritten textually for other sizes. The page fetches "frame" again and again and draws
 * each PNG onto a canvas twice the frame size. It sends touches as "t?e=..&x=..&y=.." in frame
 * units, chaining them so they arrive in order and collapsing queued moves into the latest one.
 * remotePage copies the template and applies five literal rewrites to it.
 */
#include "coffee/remote/RemotePage.h"

#include <array>
#include <utility>

namespace vorna
{
namespace
{
    // One canvas showing the latest frame, fetched one at a time, and one finger's touches
    // sent back in order. Every failure is ignored: the next frame or touch simply follows.
    // Requests are relative to the page's own address, so they stay under its secret folder;
    // the empty icon keeps the browser from asking for "/favicon.ico" outside it, which would
    // be refused and close the phone's connection.
    constexpr std::string_view pageTemplate = R"PAGE(<!DOCTYPE html>
<html lang="en"><head><meta charset="utf-8">
<meta name="viewport" content="width=device-width,initial-scale=1,maximum-scale=1,user-scalable=no,viewport-fit=cover">
<meta name="apple-mobile-web-app-capable" content="yes">
<meta name="apple-mobile-web-app-status-bar-style" content="black-translucent">
<title>PuLeN</title>
<link rel="icon" href="data:,">
<style>
html,body{margin:0;padding:0;height:100%;background:#000;overflow:hidden;touch-action:none;-webkit-user-select:none;user-select:none;-webkit-touch-callout:none}
#c{position:absolute;left:50%;top:50%;transform:translate(-50%,-50%);image-rendering:pixelated}
</style></head>
<body><canvas id="c" width="640" height="960"></canvas>
<script>
(function(){
var c=document.getElementById('c'),g=c.getContext('2d');
function fit(){var s=Math.min(innerWidth/640,innerHeight/960);c.style.width=(640*s)+'px';c.style.height=(960*s)+'px';}
function tick(){
var a=new AbortController(),t=setTimeout(function(){a.abort();},2500);
fetch('frame?'+Date.now(),{cache:'no-store',signal:a.signal})
.then(function(r){return r.blob();})
.then(function(b){return createImageBitmap(b);})
.then(function(im){g.imageSmoothingEnabled=false;g.drawImage(im,0,0,640,960);if(im.close)im.close();})
.catch(function(){})
.then(function(){clearTimeout(t);requestAnimationFrame(tick);});}
function at(t){var r=c.getBoundingClientRect();return{x:(t.clientX-r.left)/r.width*320,y:(t.clientY-r.top)/r.height*480};}
var chain=Promise.resolve(),waiting=null;
function send(k,p){
var u='t?e='+k+'&x='+p.x.toFixed(1)+'&y='+p.y.toFixed(1);
if(k==='m'){
if(waiting){waiting.u=u;return;}
var m={u:u};waiting=m;
chain=chain.then(function(){if(waiting===m)waiting=null;return fetch(m.u,{cache:'no-store'}).catch(function(){});});
return;}
waiting=null;
chain=chain.then(function(){var a=new AbortController(),t=setTimeout(function(){a.abort();},1500);
return fetch(u,{cache:'no-store',signal:a.signal}).catch(function(){}).then(function(){clearTimeout(t);});});}
var id=null,last=0,o={passive:false},origin={x:0,y:0};
function find(l){for(var i=0;i<l.length;i++)if(l[i].identifier===id)return l[i];return null;}
document.addEventListener('touchstart',function(e){e.preventDefault();
if(id!==null){if(find(e.touches))return;id=null;send('u',origin);}
var t=e.changedTouches[0];if(!t)return;id=t.identifier;send('d',at(t));},o);
document.addEventListener('touchmove',function(e){e.preventDefault();
if(id===null)return;var t=find(e.changedTouches);if(!t)return;
var n=Date.now();if(n-last<33)return;last=n;send('m',at(t));},o);
function end(e){e.preventDefault();if(id===null)return;var t=find(e.changedTouches);if(!t)return;id=null;send('u',at(t));}
document.addEventListener('touchend',end,o);
document.addEventListener('touchcancel',end,o);
document.addEventListener('visibilitychange',function(){if(document.hidden&&id!==null){id=null;send('u',origin);}});
addEventListener('resize',fit);
fit();
requestAnimationFrame(tick);
})();
</script>
</body></html>
)PAGE";

    // The next search starts after the inserted text, so a replacement that itself contains from
    // is never matched again. Example: "a" to "aa" ends instead of looping.
    void replaceAll (std::string& text, const std::string& from, const std::string& to)
    {
        // Replacing a pattern with itself would change nothing, so that work is skipped.
        if (from == to)
            return;
        for (auto pos = text.find (from); pos != std::string::npos; pos = text.find (from, pos + to.size()))
            text.replace (pos, from.size(), to);
    }
} // namespace

// The template is returned unchanged. remotePage (320, 480) rewrites every pattern to itself and
// gives the same text.
std::string_view remotePageTemplate() noexcept
{
    return pageTemplate;
}

std::string remotePage (int frameWidth, int frameHeight)
{
    // The canvas is twice the frame in each direction, and touches are scaled to frame units.
    // Example: 400 x 600 gives an 800 x 1200 canvas, and touch x runs 0..400 across it.
    const auto w2 = std::to_string (2 * frameWidth), h2 = std::to_string (2 * frameHeight);
    const auto w = std::to_string (frameWidth), h = std::to_string (frameHeight);

    // Each pattern must appear in the template exactly as written. A pattern that no longer
    // matches is simply left alone, and that spot keeps its 320 x 480 numbers.
    const std::array<std::pair<std::string, std::string>, 5> rewrites { {
        { "width=\"640\" height=\"960\"", "width=\"" + w2 + "\" height=\"" + h2 + "\"" },
        { "innerWidth/640,innerHeight/960", "innerWidth/" + w2 + ",innerHeight/" + h2 },
        { "(640*s)+'px';c.style.height=(960*s)", "(" + w2 + "*s)+'px';c.style.height=(" + h2 + "*s)" },
        { "g.drawImage(im,0,0,640,960)", "g.drawImage(im,0,0," + w2 + "," + h2 + ")" },
        { "r.width*320,y:(t.clientY-r.top)/r.height*480", "r.width*" + w + ",y:(t.clientY-r.top)/r.height*" + h },
    } };

    // The copy leaves the shared constant untouched.
    std::string page (pageTemplate);
    for (auto& [from, to] : rewrites)
        replaceAll (page, from, to);
    return page;
}
} // namespace vorna
