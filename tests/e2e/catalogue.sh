# shellcheck shell=bash
# Test catalogue of the end-to-end suite, sourced by run.sh and startup_bench.sh after e2e_port is set.
# Writes small UTF-8 sources and publishes them with quvanto-publish, so that every expected link of the
# suite is known here:
#   home (shuju.ini)  12 records, home-NN, coupons on every third record, "更新[...]"
#   女装 nvzhuan.dat  20 records (3 pages of 8), coupons on 2, 6, 10, 14, 18
#   男装 nanzhuan.dat 10 records; record 3 is named "Zephyr ..." (search order 2)
#   鞋包 xiebao.dat   6 records; record 1 is named "ZEPHYR ..." (search order 7)
#   五元秒杀 wuyuan.dat 4 records; record 1 is named "Zephyr ..." but that list is never searched
#   every other category: 3 records; quvanto.dat with the built-in version and a notice.
# Coupon links carry Chinese text in their path and query, which the desktop's opener must get as UTF-8.
# Every record has a picture of its own, one solid colour (e2e_picture_colour), so that a pixel on the
# screen tells which picture a card shows.

e2e_host=http://127.0.0.1:$e2e_port

# Keys in the order that gives each its red value in e2e_picture_colour, with their record counts.
e2e_picture_keys=(home nvzhuan nanzhuan xiebao wuyuan shoujipeijian jiadian chihuo muyin meizhuan peishi)
declare -A e2e_record_counts=(
    [home]=12 [nvzhuan]=20 [nanzhuan]=10 [xiebao]=6 [wuyuan]=4 [shoujipeijian]=3 [jiadian]=3 [chihuo]=3
    [muyin]=3 [meizhuan]=3 [peishi]=3
)

# e2e_picture_colour KEY NUMBER: sets e2e_colour to the picture's colour as RRGGBB (hex, lower case): the
# key in red, the record number in green.
e2e_picture_colour()
{
    local i
    for i in "${!e2e_picture_keys[@]}"; do
        [[ ${e2e_picture_keys[i]} == "$1" ]] && break
    done
    printf -v e2e_colour '%02x%02x60' $((16 + 22 * i)) $((10 + 12 * 10#$2))
}

# e2e_picture_file KEY NUMBER: sets e2e_picture to the picture's file name; jpg for odd and png for even
# numbers, so that both decoders paint.
e2e_picture_file()
{
    local extension=png
    ((10#$2 % 2)) && extension=jpg
    e2e_picture="$1-$2.$extension"
}

# make_test_pictures DIR: every record's picture, 16 x 16 of its colour, with one convert.
make_test_pictures()
{
    local key i number args=()
    mkdir -p "$1"
    for key in "${e2e_picture_keys[@]}"; do
        for ((i = 1; i <= e2e_record_counts[$key]; i++)); do
            printf -v number '%02d' "$i"
            e2e_picture_colour "$key" "$number"
            e2e_picture_file "$key" "$number"
            args+=(xc:"#$e2e_colour" -quality 95 -write "$1/$e2e_picture" +delete)
        done
    done
    convert -size 16x16 "${args[@]}" xc:black "$1/unused.png"
    rm -f "$1/unused.png"
}

# e2e_record NAME KEY NUMBER WITH_COUPON: one record text followed by "|", with the record's own picture.
# (No command substitutions here: a fork per record makes the catalogue slow to write.)
e2e_record()
{
    local name=$1 key=$2 number=$3 coupon=""
    [[ $4 == yes ]] && coupon="$e2e_host/coupon/$key-$number/中文路径.html?q=优惠~"
    e2e_picture_file "$key" "$number"
    printf '商品图片[%s/pictures/%s]商品名字[%s]商品价格[%d.9]商品说明[%s 测试说明]' \
        "$e2e_host" "$e2e_picture" "$name" "$((10#$number + 18))" "$name"
    printf '商品链接[%s/shop/%s-%s.html~]商品有效期[至2016-12-31]优惠券链接[%s]|\n' \
        "$e2e_host" "$key" "$number" "$coupon"
}

# e2e_category_source KEY CAPTION COUNT [NUMBER=NAME ...]: COUNT records, named "CAPTION 测试 NN" unless
# a NUMBER=NAME argument names one; records 2, 6, 10, ... carry a coupon.
e2e_category_source()
{
    local key=$1 caption=$2 count=$3 i number name named coupon
    shift 3
    for ((i = 1; i <= count; i++)); do
        printf -v number '%02d' "$i"
        name="$caption 测试 $number"
        for named in "$@"; do
            [[ ${named%%=*} == "$i" ]] && name=${named#*=}
        done
        coupon=no
        ((i % 4 == 2)) && coupon=yes
        e2e_record "$name" "$key" "$number" "$coupon"
    done
    printf '以上为全部商品\n'
}

e2e_home_source()
{
    local i number coupon
    for ((i = 1; i <= 12; i++)); do
        printf -v number '%02d' "$i"
        coupon=no
        ((i % 3 == 0)) && coupon=yes
        e2e_record "首页精选 $number" home "$number" "$coupon"
    done
    printf '以上为全部商品\n更新[2016-12-05 08:30]\n'
}

# make_test_catalogue DIR PUBLISH [NOTICE]: the normal catalogue in DIR with its pictures, published with
# PUBLISH; its version file carries NOTICE (given empty: none).
make_test_catalogue()
{
    local dir=$1 publish=$2 notice=${3-端到端测试公告} src="$1-src"
    mkdir -p "$src"
    make_test_pictures "$dir/pictures"
    e2e_home_source >"$src/shuju.ini"
    e2e_category_source nvzhuan 女装 20 >"$src/nvzhuan.dat"
    e2e_category_source nanzhuan 男装 10 "3=Zephyr 羊毛围巾" >"$src/nanzhuan.dat"
    e2e_category_source xiebao 鞋包 6 "1=ZEPHYR 帆布包" >"$src/xiebao.dat"
    e2e_category_source wuyuan 秒杀 4 "1=Zephyr 秒杀款" >"$src/wuyuan.dat"
    local key
    for key in shoujipeijian jiadian chihuo muyin meizhuan peishi; do
        e2e_category_source "$key" 测试 3 >"$src/$key.dat"
    done
    printf '最新版本[20161205]\n更新内容[无]\n公告[%s]\n是否强制更新[否]\n更新地址[%s/update.html]\n' \
        "$notice" "$e2e_host" >"$src/quvanto.dat"
    e2e_publish_all "$src" "$dir" "$publish"
}

# make_forced_catalogue DIR PUBLISH: only a version file that forces an update to another version.
make_forced_catalogue()
{
    local dir=$1 publish=$2 src="$1-src"
    mkdir -p "$src" "$dir"
    printf '最新版本[20170101]\n更新内容[强制更新测试]\n公告[]\n是否强制更新[是]\n更新地址[%s/forced-update.html]\n' \
        "$e2e_host" >"$src/quvanto.dat"
    e2e_publish_all "$src" "$dir" "$publish"
}

e2e_publish_all()
{
    local src=$1 dir=$2 publish=$3 file
    for file in "$src"/*; do
        "$publish" "$file" "$dir/${file##*/}"
    done
}
