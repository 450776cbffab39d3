// The stylesheet of the drawn screens: iOS 8's look, in the device's points.

#include "sim/screens/html_screens.h"

namespace sim {
namespace {

constexpr const char* kStyle = R"CSS(
*{box-sizing:border-box}
.device{flex:none;position:relative;padding:16px 12px 48px;background:#161618;border-radius:38px}
.device.pad{padding:22px 22px 48px;border-radius:30px}
.home-button{position:absolute;bottom:9px;left:50%;width:30px;height:30px;margin-left:-15px;border-radius:50%;border:2px solid #3a3a3c}
.bezel{position:relative;overflow:hidden;background:#000}
.screen{position:absolute;top:0;left:0;overflow:hidden;color:#fff;font-size:14px;line-height:1.3;font-family:"Helvetica Neue",Helvetica,Arial,sans-serif}
.pad .screen{transform:scale(.6);transform-origin:0 0}
.lock-screen,.home-screen,.notification-center,.controller-screen,.dimming,.off{position:absolute;top:0;left:0;right:0;bottom:0}
.wallpaper{background:linear-gradient(165deg,#21466b 0%,#4a3566 55%,#1b1b33 100%)}
.off{background:#000;color:#8e8e93;display:flex;align-items:center;justify-content:center;text-align:center;padding:24px}
.status-bar{position:absolute;top:0;left:0;right:0;height:20px;padding:0 6px;display:flex;align-items:center;justify-content:space-between;font-size:12px;font-weight:600;color:#fff}
.status-bar.dark{color:#000}
.status-bar .clock{position:absolute;left:0;right:0;text-align:center}
.status-bar .signal{letter-spacing:-1px;font-size:8px}
.battery .level{display:inline-block;width:22px;height:10px;margin-left:3px;border:1px solid currentColor;border-radius:2px;background:currentColor;vertical-align:middle}
.icon{display:inline-flex;align-items:center;justify-content:center;flex:none;color:#fff;font-weight:600;line-height:1}
.grabber{position:absolute;left:50%;width:36px;height:5px;margin-left:-18px;border-radius:3px;background:rgba(255,255,255,.5)}
.grabber.top{top:24px}
.grabber.bottom{bottom:8px}
.lock-clock{position:absolute;top:34px;left:0;right:0;text-align:center;font-size:76px;font-weight:100;line-height:1}
.lock-date{position:absolute;top:114px;left:0;right:0;text-align:center;font-size:16px;font-weight:300}
.lock-list{position:absolute;top:150px;left:0;right:0;bottom:64px;overflow:hidden}
.lock-list,.nc-list,.table{display:flex;flex-direction:column;flex-wrap:wrap;align-content:flex-start}
.lock-list>*,.nc-list>*,.nc-section>*,.table>*,.group>*{flex:none;width:100%}
.lock-list.turned,.nc-list.turned{justify-content:flex-end}
.pad .lock-clock{top:70px;font-size:120px}
.pad .lock-date{top:196px;font-size:22px}
.pad .lock-list{top:250px;left:134px;right:134px;bottom:110px}
.slide{position:absolute;bottom:26px;left:0;right:0;text-align:center;font-size:22px;font-weight:200;color:rgba(255,255,255,.85)}
.chevron{font-size:26px}
.camera{position:absolute;right:12px;bottom:10px;width:22px;height:16px;border:2px solid rgba(255,255,255,.7);border-radius:4px}
.row{position:relative;overflow:hidden;border-bottom:1px solid rgba(255,255,255,.18)}
.row.empty{padding:8px 12px;color:rgba(255,255,255,.6)}
.row-content{position:relative;min-height:34px;padding:8px 12px 8px 40px}
.lock-list .row-content{background:rgba(0,0,0,.22)}
.notification-center .row-content{background:rgba(40,40,42,1)}
.row-content .icon{position:absolute;left:10px;top:8px}
.row-title{display:flex;align-items:baseline;height:18px;line-height:18px}
.row-title .title{flex:1;font-size:15px;font-weight:600;white-space:nowrap;overflow:hidden;text-overflow:ellipsis}
.row-title .application{margin:0 6px;font-size:11px;opacity:.6}
.notification-center .row-title .application{display:none}
.row-title .time{font-size:12px;opacity:.6}
.row-subtitle{font-size:14px;font-weight:600}
.row-message{font-size:14px;line-height:18px;white-space:pre-line;overflow-wrap:anywhere}
.reminder-dot{position:absolute;border-radius:50%}
.row-actions{position:absolute;top:0;right:0;bottom:0;display:flex}
.row-action{display:flex;align-items:center;justify-content:center;color:#fff;font-size:15px}
.loose-row-actions{position:absolute;left:0;right:0;bottom:0;display:flex;justify-content:flex-end;background:#c7c7cc}
.loose-row-actions .row-action{width:74px;height:44px;background:#8e8e93}
.notification-center{background:rgba(22,22,24,.94)}
.banner{position:absolute;top:0;left:0;right:0;min-height:64px;padding:8px 12px 14px 42px;background:rgba(20,20,22,.78);-webkit-backdrop-filter:blur(12px);backdrop-filter:blur(12px);color:#fff;z-index:5}
.banner .icon{position:absolute;left:12px;top:10px}
.banner-title{font-size:15px;font-weight:600;white-space:nowrap;overflow:hidden;text-overflow:ellipsis}
.banner-subtitle{font-size:14px;font-weight:600}
.banner-message{font-size:14px;line-height:18px;max-height:36px;overflow:hidden;overflow-wrap:anywhere}
.pad .banner{left:50%;right:auto;width:540px;margin-left:-270px;border-radius:0 0 10px 10px}
.tabs{position:absolute;top:28px;left:50%;transform:translateX(-50%);display:flex;border:1px solid rgba(255,255,255,.85);border-radius:5px;overflow:hidden;font-size:13px}
.tabs span{padding:3px 16px}
.tabs .on{background:rgba(255,255,255,.85);color:#000}
.nc-list{position:absolute;top:62px;left:0;right:0;bottom:24px;overflow:hidden}
.nc-section{display:contents}
.pad .nc-list{left:104px;right:104px}
.nc-header{display:flex;align-items:center;gap:8px;padding:10px 12px 4px;font-size:15px}
.nc-name{flex:1}
.nc-clear{width:20px;height:20px;border-radius:50%;background:rgba(255,255,255,.25);text-align:center;line-height:20px}
.nothing{margin-top:140px;text-align:center;font-size:20px;font-weight:300;color:rgba(255,255,255,.6)}
.home-page{position:absolute;display:none;justify-items:center;align-items:start}
.home-page.shown{display:grid}
.home-icon{display:flex;flex-direction:column;align-items:center;width:74px}
.pad .home-icon{width:96px}
.home-name{max-width:100%;margin-top:4px;font-size:11px;line-height:13px;white-space:nowrap;overflow:hidden;text-overflow:ellipsis}
.page-dots{position:absolute;left:0;right:0;display:flex;justify-content:center;align-items:center;gap:9px}
.page-dot{width:7px;height:7px;border-radius:50%;background:rgba(255,255,255,.35)}
.page-dot.on{background:#fff}
.dock{position:absolute;left:0;right:0;display:flex;justify-content:space-around;align-items:center;background:rgba(255,255,255,.22)}
.pad .dock{left:120px;right:120px}
.dimming{background:rgba(0,0,0,.4)}
.dimming.blur{-webkit-backdrop-filter:blur(8px) saturate(120%);backdrop-filter:blur(8px) saturate(120%)}
.sheet{position:absolute;left:8px;right:8px;bottom:8px;color:#000}
.sheet-group{margin-top:8px;background:rgba(248,248,248,.97);border-radius:13px;overflow:hidden}
.sheet-title{padding:14px 16px;border-bottom:1px solid #dbdbdb;text-align:center;font-size:13px;color:#8f8f8f}
.sheet-button{height:57px;line-height:57px;padding:0 8px;border-bottom:1px solid #dbdbdb;text-align:center;font-size:20px;color:#007aff;white-space:nowrap;overflow:hidden;text-overflow:ellipsis}
.sheet-button:last-child{border-bottom:0}
.sheet-button.cancel{font-weight:600}
.sheet-button.destructive{color:#ff3b30}
.sheet.popover{left:50%;right:auto;bottom:auto;top:320px;width:320px;margin-left:-160px;border-radius:13px;overflow:hidden;box-shadow:0 6px 30px rgba(0,0,0,.45)}
.sheet.popover .sheet-group{margin-top:0;border-radius:0;border-top:1px solid #dbdbdb}
.alert{position:absolute;top:50%;left:50%;width:270px;transform:translate(-50%,-50%);background:rgba(248,248,248,.97);border-radius:13px;overflow:hidden;color:#000;text-align:center}
.alert-body{padding:19px 16px 16px}
.alert-title{font-size:17px;font-weight:600}
.alert-message{margin-top:4px;font-size:13px;white-space:pre-line}
.alert-buttons{border-top:1px solid #dbdbdb}
.alert-button{height:44px;line-height:44px;border-top:1px solid #dbdbdb;font-size:17px;color:#007aff}
.alert-button:first-child{border-top:0}
.alert-buttons.side-by-side{display:flex}
.side-by-side .alert-button{flex:1;border-top:0;border-left:1px solid #dbdbdb}
.side-by-side .alert-button:first-child{border-left:0}
.alert-button.cancel{font-weight:600}
.date-picker{position:relative;display:flex;justify-content:center;gap:4px;margin:12px -16px -16px;padding:0 6px;background:#fff}
.wheel-band{position:absolute;left:0;right:0;top:60px;height:30px;border-top:1px solid #d1d1d6;border-bottom:1px solid #d1d1d6;pointer-events:none}
.wheel{flex:none;min-width:30px;padding:0 3px}
.wheel.day{flex:1;min-width:0;text-align:right}
.wheel.hour{text-align:right}
.wheel.minute,.wheel.ampm{text-align:left}
.wheel-blank{height:30px}
.wheel-row{height:30px;line-height:30px;font-size:17px;white-space:nowrap;overflow:hidden;text-overflow:ellipsis}
.wheel-row.near{font-size:14px;color:#b4b4b8}
.controller-screen{background:#efeff4;color:#000}
.navigation-bar{position:absolute;top:0;left:0;right:0;height:64px;background:rgba(248,248,248,.97);border-bottom:1px solid #b2b2b2}
.navigation-title{position:absolute;top:20px;left:58px;right:58px;height:44px;line-height:44px;text-align:center;font-size:17px;font-weight:600;white-space:nowrap;overflow:hidden;text-overflow:ellipsis}
.bar-button{position:absolute;top:20px;height:44px;line-height:44px;font-size:17px;color:#007aff}
.bar-button.left{left:8px}
.bar-button.right{right:8px}
.table{position:absolute;top:64px;left:0;right:0;bottom:0;padding-top:20px;overflow:hidden}
.cell{display:flex;align-items:center;gap:12px;min-height:44px;padding:6px 15px;background:#fff;border-bottom:1px solid #c8c7cc}
.cell-text{font-size:17px}
.cell-detail{font-size:12px;color:#8e8e93}
.grouped{padding-top:0}
.grouped .group{display:contents}
.grouped .group>.cell:first-child{border-top:1px solid #c8c7cc;margin-top:22px}
.grouped .header{width:calc(100% - 30px);margin:22px 15px -16px;font-size:13px;color:#6d6d72;text-transform:uppercase}
.grouped .footer{width:calc(100% - 30px);margin:6px 15px 0;font-size:13px;color:#6d6d72}
.grouped .footer.problem{color:#ff3b30}
.pane-row,.list-row{justify-content:space-between}
.pane-label{flex:1;font-size:17px}
.pane-value{font-size:17px;color:#8e8e93}
.greyed .pane-label,.greyed .pane-value,.greyed .switch{opacity:.4}
.switch{position:relative;flex:none;width:51px;height:31px;border-radius:16px;background:#fff;box-shadow:inset 0 0 0 1.5px #e5e5ea}
.switch .knob{position:absolute;top:1.5px;left:1.5px;width:28px;height:28px;border-radius:50%;background:#fff;box-shadow:0 2px 3px rgba(0,0,0,.3)}
.switch.on{box-shadow:none}
.switch.on .knob{left:21.5px}
.chevron-right{font-size:24px;color:#c7c7cc}
.check-mark{font-size:17px;color:#007aff}
)CSS";

}  // namespace

// The list boxes here set the numbers that shownRows in list_fit.cpp uses. .lock-list ends 150 and
// 64 points from the screen's top and bottom, so 214 comes off the height; on a pad it is 250 and
// 110, so 360, with 134 a side, so 268 off the width. .nc-list is 62 and 24, so 86, with 104 a
// side on pads, so 208. .row-content's padding, least height and line heights match its row sizes
// as well, so a change to any of these needs the same change there.
const char* phoneStyle() {
  // The literal lives as long as the program, so callers may keep the pointer and must not free
  // it. The .pad rules apply only under an element of class pad, whose .screen is also drawn at
  // 60% scale.
  return kStyle;
}

}  // namespace sim
