#!/usr/bin/env python3
"""Writes the sample catalogue under sample-data/: the plain UTF-8 sources of the data files (the home
file, the ten category files, the version file), the shop, coupon and update pages, and one small
picture per deal.

Deterministic: the same script always writes the same files. The committed output is what the build
publishes, so run this only after changing it:  python3 tools/sample_data/make_sample_data.py
Pictures need ImageMagick's `convert` and the WenQuanYi Micro Hei font.
"""

import html
import pathlib
import shutil
import subprocess

ROOT = pathlib.Path(__file__).resolve().parents[2] / "sample-data"
HOST = "http://127.0.0.1:8790/"
FONT = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"
UPDATE_TIME = "2016-12-05 10:00"
CLOSING_TEXT = "以上为全部商品"

# Made-up brand words, so that a Latin keyword finds deals across the lists.
BRANDS = ["Lumo", "Kivo", "Nordi", "Vexa", "Mila", "Orin", "Tazu", "Belo"]

# (file, caption, picture colour, the twenty item names, a description per item pattern)
CATEGORIES = [
    ("peishi", "配饰", "#2e7d6f", [
        "纯银锁骨项链", "简约编织手链", "珍珠耳钉", "复古发夹套装", "镂空开口戒指", "石英情侣手表",
        "偏光太阳镜", "羊绒围巾", "针织毛线帽", "真皮针扣腰带", "水晶胸针", "细框防蓝光眼镜",
        "钛钢手镯", "碎花丝巾", "贝雷帽", "钥匙扣挂件", "小雏菊发圈", "帆布零钱包", "耳夹无耳洞款",
        "棒球帽"], "百搭精致，送礼自用两相宜"),
    ("xiebao", "鞋包", "#8d5a3b", [
        "小白鞋板鞋", "加绒雪地靴", "真皮单肩包", "双肩书包", "轻便跑步鞋", "帆布托特包", "马丁靴",
        "毛绒拖鞋", "商务皮鞋", "斜挎小方包", "乐福鞋", "旅行拉杆箱", "老爹鞋", "手拿钱包",
        "运动腰包", "高跟单鞋", "防水登山鞋", "水桶包", "洞洞鞋", "电脑公文包"], "舒适耐穿，做工扎实"),
    ("muyin", "母婴", "#d86f8a", [
        "婴儿纸尿裤", "宝宝湿巾", "奶瓶防胀气", "儿童保温杯", "婴儿连体衣", "宝宝辅食机",
        "儿童积木玩具", "婴儿推车", "孕妇枕", "宝宝洗发沐浴露", "儿童牙刷", "安抚奶嘴",
        "婴儿爬行垫", "儿童雨衣", "宝宝围兜", "恒温调奶器", "儿童绘本套装", "婴儿床铃",
        "儿童餐椅", "宝宝学步鞋"], "母婴安全材质，宝妈放心选"),
    ("chihuo", "吃货", "#e0902a", [
        "坚果大礼包", "手撕牛肉干", "芒果干", "辣条零食", "黑巧克力", "螺蛳粉", "蛋黄酥",
        "速溶咖啡", "红枣枸杞茶", "猪肉脯", "海苔脆片", "自热火锅", "酸奶块", "每日坚果",
        "麻辣小龙虾", "草莓冻干", "全麦面包", "牛轧糖", "桂花乌龙茶", "鸭脖卤味"], "现货速发，日期新鲜"),
    ("jiadian", "家电", "#3f6fb5", [
        "空气炸锅", "电热水壶", "破壁料理机", "吹风机负离子", "扫地机器人", "电饭煲", "加湿器",
        "电动牙刷", "小太阳取暖器", "榨汁杯", "挂烫机", "电煮锅", "迷你风扇", "除螨仪",
        "养生壶", "电热毯", "咖啡机", "空气净化器", "剃须刀", "电烤箱"], "节能省电，全国联保"),
    ("shoujipeijian", "手机配件", "#5b5fc7", [
        "快充数据线", "无线蓝牙耳机", "充电宝两万毫安", "钢化膜", "磁吸手机壳", "车载支架",
        "无线充电器", "自拍杆三脚架", "手机散热器", "氮化镓充电头", "OTG转接头", "指环支架",
        "防水手机袋", "游戏手柄", "手机镜头套装", "桌面懒人支架", "降噪头戴耳机", "内存卡",
        "数据线收纳包", "手机挂绳"], "兼容多种机型，即插即用"),
    ("nanzhuan", "男装", "#35495e", [
        "纯棉圆领T恤", "加厚羽绒服", "修身牛仔裤", "连帽卫衣", "休闲西装", "工装裤", "针织毛衣",
        "冲锋衣", "格子衬衫", "运动套装", "羊毛大衣", "保暖内衣", "夹克外套", "束脚卫裤",
        "POLO衫", "棉麻短裤", "皮衣", "羊绒衫", "高领打底衫", "风衣"], "版型挺括，男士必备"),
    ("nvzhuan", "女装", "#c2477a", [
        "碎花连衣裙", "毛呢大衣", "高腰阔腿裤", "短款羽绒服", "针织开衫", "半身百褶裙",
        "雪纺衬衫", "加绒卫衣", "小香风外套", "打底裤", "吊带背心", "牛仔外套", "毛衣裙",
        "西装套装", "格纹半裙", "灯芯绒衬衫", "泡泡袖上衣", "睡衣套装", "长款风衣", "瑜伽裤"],
        "显瘦百搭，当季新款"),
    ("wuyuan", "五元秒杀", "#d64541", [
        "洗碗海绵", "厨房收纳挂钩", "一次性手套", "便携纸巾", "签字笔套装", "鞋带", "防滑衣架",
        "冰箱贴", "密封夹", "数据线保护套", "指甲剪", "晾衣夹", "削皮刀", "创可贴", "垃圾袋",
        "硅胶隔热垫", "门后挂钩", "充电线扎带", "小镜子", "便利贴"], "五元秒杀，手慢无"),
    ("meizhuan", "美妆", "#9b59b6", [
        "补水面膜", "哑光口红", "气垫粉底", "卸妆水", "睫毛膏", "眼影盘", "防晒霜", "洗面奶",
        "护手霜", "精华液", "眉笔", "散粉定妆", "唇釉", "爽肤水", "化妆刷套装", "身体乳",
        "香水小样", "美甲贴", "发膜", "眼霜"], "正品保障，温和不刺激"),
]

HOME_FILE_PICKS = 4  # deals per category on the home list (40 in all)


def deal_id(file, number):
    return f"{file}-{number:02d}"


def make_deals():
    deals = {}
    for c_index, (file, caption, colour, names, pitch) in enumerate(CATEGORIES):
        rows = []
        for i, name in enumerate(names):
            number = i + 1
            brand = BRANDS[(c_index * 3 + i) % len(BRANDS)]
            yuan = 4 if file == "wuyuan" else 9 + (c_index * 37 + i * 23) % 190
            ident = deal_id(file, number)
            rows.append({
                "id": ident,
                "caption": caption,
                "colour": colour,
                "number": number,
                "brand": brand,
                "picture": f"{HOST}pictures/{ident}.{'jpg' if i % 2 == 0 else 'png'}",
                "name": f"{brand} {name}",
                # Short enough for the card's price box at its large type: "29.9", "4.9", "158".
                "price": f"{yuan}.9" if yuan < 100 else f"{yuan}",
                "description": f"{pitch}。{brand}官方旗舰店发货，七天无理由退换。",
                "shop": f"{HOST}shop/{ident}.html~",
                "validity": f"至2016-12-{10 + (i % 20):02d}",
                "coupon": f"{HOST}coupon/{ident}.html~" if (i + c_index) % 2 == 0 else "",
            })
        deals[file] = rows
    return deals


FIELDS = [("商品图片[", "picture"), ("商品名字[", "name"), ("商品价格[", "price"), ("商品说明[", "description"),
          ("商品链接[", "shop"), ("商品有效期[", "validity"), ("优惠券链接[", "coupon")]


def record_text(deal):
    parts = []
    for tag, key in FIELDS:
        value = deal[key]
        assert "]" not in value and "|" not in value, value
        assert value.count("~") == (1 if key in ("shop", "coupon") and value else 0), value
        parts.append(f"{tag}{value}]")
    return "".join(parts)


def data_text(deals, closing):
    """Records each followed by "|", then a closing text, so that every record becomes a card."""
    return "".join(record_text(d) + "|\n" for d in deals) + closing + "\n"


def write_text(path, text):
    text.encode("gbk")  # every character must exist in GBK
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_text(text, encoding="utf-8")


PAGE = """<!DOCTYPE html>
<html lang="zh-CN"><head><meta charset="utf-8"><title>{title}</title>
<style>body{{font-family:sans-serif;margin:40px;color:#223}}h1{{color:#0f5e5a}}
.price{{color:#d03030;font-size:28px}}a.button{{display:inline-block;padding:8px 20px;background:#138a80;
color:#fff;text-decoration:none;border-radius:4px}}</style></head>
<body>{body}</body></html>
"""


def shop_page(deal):
    coupon = deal["coupon"].rstrip("~")
    coupon_line = f'<p><a class="button" href="{coupon}">领取优惠券</a></p>' if coupon else "<p>本商品无需优惠券</p>"
    body = (f'<h1>{html.escape(deal["name"])}</h1><img src="../pictures/{deal["picture"].rsplit("/", 1)[1]}" '
            f'width="240" height="240" alt="">'
            f'<p class="price">￥{html.escape(deal["price"])}</p><p>{html.escape(deal["description"])}</p>'
            f'<p>{html.escape(deal["validity"])}</p>{coupon_line}')
    return PAGE.format(title=html.escape(deal["name"]) + " - 示例店铺", body=body)


def coupon_page(deal):
    body = (f'<h1>优惠券已领取</h1><p>{html.escape(deal["name"])}</p><p class="price">立减 5 元</p>'
            f'<p><a class="button" href="{deal["shop"].rstrip("~")}">去店铺使用</a></p>')
    return PAGE.format(title="优惠券 - " + html.escape(deal["name"]), body=body)


def write_picture(deal, path):
    label = f'{deal["number"]:02d}'
    subprocess.run([
        "convert", "-size", "240x240", f'xc:{deal["colour"]}',
        "-fill", "#ffffff", "-draw", "roundrectangle 20,20 219,219 18,18",
        "-fill", deal["colour"], "-font", FONT, "-gravity", "center",
        "-pointsize", "96", "-annotate", "+0-20", label,
        "-pointsize", "26", "-annotate", "+0+62", deal["caption"],
        "-fill", "#ffffff", "-pointsize", "18", "-gravity", "north", "-annotate", "+0-1", deal["brand"],
        "-strip", "-define", "png:exclude-chunks=date,time",
        *(["-quality", "45", "-sampling-factor", "4:2:0"] if path.suffix == ".jpg" else ["+dither", "-colors", "4"]),
        str(path)], check=True)


def main():
    deals = make_deals()
    for sub in ("pictures", "shop", "coupon"):
        shutil.rmtree(ROOT / sub, ignore_errors=True)

    for file, rows in deals.items():
        write_text(ROOT / f"{file}.dat", data_text(rows, CLOSING_TEXT))
    home = [d for rows in deals.values() for d in rows[:HOME_FILE_PICKS]]
    write_text(ROOT / "shuju.ini", data_text(home, f"{CLOSING_TEXT}\n更新[{UPDATE_TIME}]"))
    write_text(ROOT / "quvanto.dat",
               "最新版本[20161205]\n更新内容[修复已知问题，提升加载速度]\n"
               "公告[欢迎使用 Quvanto！示例数据每天更新，领券后下单更优惠~]\n是否强制更新[否]\n"
               f"更新地址[{HOST}update.html]\n")
    write_text(ROOT / "update.html", PAGE.format(title="Quvanto 下载", body="<h1>Quvanto</h1><p>当前已是最新版本。</p>"))

    (ROOT / "pictures").mkdir(parents=True)
    for rows in deals.values():
        for deal in rows:
            write_text(ROOT / "shop" / f'{deal["id"]}.html', shop_page(deal))
            if deal["coupon"]:
                write_text(ROOT / "coupon" / f'{deal["id"]}.html', coupon_page(deal))
            write_picture(deal, ROOT / "pictures" / deal["picture"].rsplit("/", 1)[1])


if __name__ == "__main__":
    main()
